/*
 * Decodes Base64 in two stages: a table-driven loop takes text in whole, padded groups of four,
 * and whatever it declines goes to Qt's decoder, whose verdict is final. A refusal by the loop is
 * therefore not yet an error, only a slower path.
 */
#include "Json/StrictBase64.h"

#include <array>

namespace duzudevi::StrictBase64 {

namespace {

// Any entry past 63 marks a character outside the alphabet.
constexpr unsigned char notInAlphabet = 0xFF;

constexpr std::array<unsigned char, 256> sextetTable()
{
    std::array<unsigned char, 256> table{};
    table.fill(notInAlphabet);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t index = 0; index < alphabet.size(); ++index)
        table[static_cast<unsigned char>(alphabet[index])] = static_cast<unsigned char>(index);
    return table;
}

constexpr std::array<unsigned char, 256> sextets = sextetTable();

unsigned sextet(char character)
{
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise become a negative
    // index.
    return sextets[static_cast<unsigned char>(character)];
}

// Whole groups of four with at most two "=" at the very end; none for any
// other text, which Qt's reader then judges.
std::optional<QByteArray> decodePaddedGroups(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    // Each group gives three bytes, less one for each "=": eight characters ending in a single "="
    // give 8 / 4 * 3 - 1 = 5. Empty text gives an empty array, not a refusal.
    QByteArray bytes(qsizetype(text.size() / 4 * 3 - padding), Qt::Uninitialized);
    char* out = bytes.data();
    const size_t unpaddedGroupsEnd = padding == 0 ? text.size() : text.size() - 4;
    for (size_t position = 0; position < unpaddedGroupsEnd; position += 4) {
        const unsigned first = sextet(text[position]);
        const unsigned second = sextet(text[position + 1]);
        const unsigned third = sextet(text[position + 2]);
        const unsigned fourth = sextet(text[position + 3]);
        // One test covers four characters: values up to 63 use only the low six bits, so their OR
        // stays within 63, while a single 0xFF lifts it to 255. A "=" before the last group is
        // refused this way too.
        if ((first | second | third | fourth) > 63)
            return std::nullopt;
        const unsigned group = first << 18 | second << 12 | third << 6 | fourth;
        *out++ = char(group >> 16);
        *out++ = char(group >> 8);
        *out++ = char(group);
    }
    if (padding == 0)
        return bytes;

    // Padding was found and the length is a multiple of four, so a full last group exists. For
    // "QUI=" the sextets 16, 20 and 8 give the bytes 65 and 66, "AB". With "A===" the second
    // character is itself a "=", which the test below refuses.
    const std::string_view last = text.substr(unpaddedGroupsEnd);
    const unsigned first = sextet(last[0]);
    const unsigned second = sextet(last[1]);
    const unsigned third = padding == 1 ? sextet(last[2]) : 0;
    if ((first | second | third) > 63)
        return std::nullopt;
    const unsigned group = first << 18 | second << 12 | third << 6;
    *out++ = char(group >> 16);
    if (padding == 1)
        *out++ = char(group >> 8);
    return bytes;
}

} // namespace

std::optional<QByteArray> decode(std::string_view text)
{
    if (std::optional<QByteArray> bytes = decodePaddedGroups(text))
        return bytes;
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // fromRawData shares the caller's buffer; detach before it goes away.
    QByteArray bytes = *decoded;
    // The result must own its bytes, since the caller's text may be gone by the time they are
    // read.
    bytes.detach();
    return bytes;
}

} // namespace duzudevi::StrictBase64
