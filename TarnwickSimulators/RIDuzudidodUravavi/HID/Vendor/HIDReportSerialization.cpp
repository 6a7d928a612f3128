/*
 * Builds the binary dictionary in one pass over a growing byte array: signature, dictionary token,
 * then a token and padded payload for each key and each value. Entries keep the caller's order,
 * and duplicate keys are written as they come.
 */
#include "RIDuzudidodUravavi/HID/Vendor/HIDReportSerialization.h"

#include <QtEndian>

#include <cstdint>

namespace riduzudidoduravavi {

namespace {

constexpr std::uint32_t dictionaryToken = 0x01000000;
constexpr std::uint32_t symbolToken = 0x08000000;
constexpr std::uint32_t stringToken = 0x09000000;
constexpr std::uint32_t endOfCollection = 0x80000000;
// The length shares its word with the type and end bits, so a larger one would overwrite them.
constexpr std::uint32_t largestLength = 0x00FFFFFF;

void appendToken(QByteArray& bytes, std::uint32_t token)
{
    char word[4];
    qToLittleEndian(token, word);
    bytes.append(word, 4);
}

void appendPadded(QByteArray& bytes, const QByteArray& payload)
{
    bytes.append(payload);
    // Pads the whole buffer, which works because it was a multiple of four before the payload: the
    // five bytes of "type" and its NUL gain three zeros. The token keeps the unpadded length.
    while (bytes.size() % 4 != 0)
        bytes.append('\0');
}

} // namespace

std::optional<QByteArray> serializedHIDReportDictionary(const std::vector<std::pair<QString, QString>>& entries)
{
    if (entries.size() > largestLength)
        return std::nullopt;
    // The explicit length is needed because the literal contains NUL bytes.
    QByteArray bytes("\xD3\0\0\0", 4);
    // Four entries give 0x81000004, stored as 04 00 00 81. With no entries the result ends here,
    // at eight bytes.
    appendToken(bytes, dictionaryToken | endOfCollection | std::uint32_t(entries.size()));
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const QByteArray key = entries[index].first.toUtf8() + '\0';
        const QByteArray value = entries[index].second.toUtf8();
        if (std::uint64_t(key.size()) > largestLength || std::uint64_t(value.size()) > largestLength)
            return std::nullopt;
        // Only the last value carries the flag, not its key: a final "portrait" gets the token
        // 0x89000008.
        const std::uint32_t last = index + 1 == entries.size() ? endOfCollection : 0;
        appendToken(bytes, symbolToken | std::uint32_t(key.size()));
        appendPadded(bytes, key);
        appendToken(bytes, stringToken | last | std::uint32_t(value.size()));
        appendPadded(bytes, value);
    }
    return bytes;
}

} // namespace riduzudidoduravavi
