/*
 * Converts whole buffers between bytes and QString in UTF-8, UTF-16, Windows-1252 and ISO-8859-1.
 * One item without an exact counterpart makes the whole call return nothing, so a caller never
 * gets partial or substituted text. The UTF-8 decoder checks surrogates through its byte ranges,
 * while both UTF-16 directions and the UTF-8 encoder share one pairing check. A byte order mark
 * gets no special treatment and stays in the result as U+FEFF. Empty input gives an empty result,
 * not nothing.
 */
#include "Text/StrictTextCodecs.h"

#include "Foundation/HugePages.h"

#include <QChar>
#include <array>

namespace duzudevi::StrictTextCodecs {

namespace {

// The characters of Windows-1252's bytes 80 to 9F; zero marks the five bytes
// the code page leaves undefined. Every other byte is the ISO-8859-1 character.
constexpr char16_t undefinedCharacter = 0;
// The position is the mapping: byte 85 is index 5, which holds 0x2026. Decoding indexes the table
// and encoding searches it, so an entry out of place breaks both directions.
constexpr std::array<char16_t, 32> windows1252Upper = {
    0x20AC, undefinedCharacter, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, undefinedCharacter, 0x017D, undefinedCharacter,
    undefinedCharacter, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, undefinedCharacter, 0x017E, 0x0178,
};
constexpr uchar windows1252UpperFirstByte = 0x80;
constexpr uchar windows1252UpperLastByte = 0x9F;

bool isInWindows1252Upper(uchar byte)
{
    return byte >= windows1252UpperFirstByte && byte <= windows1252UpperLastByte;
}

// How a UTF-8 sequence goes on after its lead byte. The narrower range of the
// second byte is what refuses overlong forms, encoded surrogates (ED A0..BF)
// and code points above U+10FFFF.
struct Utf8Sequence {
    // Counts the lead byte too: a length of 3 means two continuation bytes.
    int length = 0;
    char32_t leadBits = 0;
    uchar secondMinimum = 0x80;
    uchar secondMaximum = 0xBF;
};

// Expects a lead byte of 80 or above, as ASCII is handled by the caller. Continuation bytes 80 to
// BF, the leads C0 and C1, which could only start overlong forms, and F5 to FF give nothing.
std::optional<Utf8Sequence> utf8SequenceStartingWith(uchar lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return Utf8Sequence{2, char32_t(lead & 0x1F)};
    // Three-byte forms start at U+0800: a second byte of A0 adds 0x20 << 6 = 0x800, and anything
    // lower would be overlong.
    if (lead == 0xE0)
        return Utf8Sequence{3, char32_t(lead & 0x0F), 0xA0, 0xBF};
    // Must be tested before the E1 to EF range below, which includes ED and would let encoded
    // surrogates through.
    if (lead == 0xED)
        return Utf8Sequence{3, char32_t(lead & 0x0F), 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return Utf8Sequence{3, char32_t(lead & 0x0F)};
    if (lead == 0xF0)
        return Utf8Sequence{4, char32_t(lead & 0x07), 0x90, 0xBF};
    if (lead == 0xF4)
        return Utf8Sequence{4, char32_t(lead & 0x07), 0x80, 0x8F};
    if (lead >= 0xF1 && lead <= 0xF3)
        return Utf8Sequence{4, char32_t(lead & 0x07)};
    return std::nullopt;
}

// Writes one unit, or two above U+FFFF, and returns the position after them. The caller must have
// left room for both.
char16_t* appendCodePoint(char16_t* out, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        *out++ = QChar::highSurrogate(codePoint);
        *out++ = QChar::lowSurrogate(codePoint);
    } else {
        *out++ = char16_t(codePoint);
    }
    return out;
}

char16_t* writableUnits(QString& text)
{
    return reinterpret_cast<char16_t*>(text.data());
}

// A high half followed by a low half is stepped over as one: D83D DE00 passes, while DE00 alone or
// D83D at the end fails.
bool hasOnlyPairedSurrogates(QStringView text)
{
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        if (QChar::isLowSurrogate(unit))
            return false;
        if (QChar::isHighSurrogate(unit)) {
            if (index + 1 == text.size() || !QChar::isLowSurrogate(text[index + 1].unicode()))
                return false;
            ++index;
        }
    }
    return true;
}

// Bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian. The bytes must be
// unsigned, or values from 80 up could spread their sign into the other half.
char16_t utf16UnitAt(const uchar* pair, ByteOrder order)
{
    return order == ByteOrder::littleEndian ? char16_t(pair[0] | (pair[1] << 8))
                                            : char16_t((pair[0] << 8) | pair[1]);
}

void writeUtf16Unit(char* pair, char16_t unit, ByteOrder order)
{
    const char high = char(unit >> 8);
    const char low = char(unit & 0xFF);
    pair[0] = order == ByteOrder::littleEndian ? low : high;
    pair[1] = order == ByteOrder::littleEndian ? high : low;
}

std::optional<uchar> windows1252ByteFor(char16_t character)
{
    // U+0000 returns here, so it never matches a zero marker in the search below. U+0080 to U+009F
    // do reach the search and are refused, because the table holds none of them.
    if (character < windows1252UpperFirstByte || (character >= 0xA0 && character <= 0xFF))
        return uchar(character);
    for (size_t index = 0; index < windows1252Upper.size(); ++index) {
        if (windows1252Upper[index] == character)
            return uchar(windows1252UpperFirstByte + index);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    // A UTF-8 sequence never needs more UTF-16 units than it has bytes.
    QString text(bytes.size(), Qt::Uninitialized);
    // Stays valid because the text is not resized until the final truncate.
    char16_t* const begin = writableUnits(text);
    // The text of a large file is written all at once, into memory new to the process.
    HugePages::advise(begin, size_t(text.size()) * sizeof(char16_t));
    char16_t* out = begin;
    const auto* in = reinterpret_cast<const uchar*>(bytes.data());
    const auto* const end = in + bytes.size();
    while (in < end) {
        if (*in < 0x80) {
            *out++ = *in++;
            continue;
        }
        const std::optional<Utf8Sequence> sequence = utf8SequenceStartingWith(*in);
        // The length test comes before any read past the lead byte. As lengths start at 2, it also
        // covers in[1] below; E2 82 at the end of the input is refused here.
        if (!sequence || end - in < sequence->length)
            return std::nullopt;
        if (in[1] < sequence->secondMinimum || in[1] > sequence->secondMaximum)
            return std::nullopt;
        char32_t codePoint = sequence->leadBits;
        // Starts at the second byte again to collect its six bits. E2 82 AC goes from 0x2 to 0x82
        // to 0x20AC.
        for (int index = 1; index < sequence->length; ++index) {
            if ((in[index] & 0xC0) != 0x80)
                return std::nullopt;
            codePoint = (codePoint << 6) | (in[index] & 0x3F);
        }
        in += sequence->length;
        out = appendCodePoint(out, codePoint);
    }
    // Multi-byte sequences leave unused units at the end: three bytes of U+20AC fill only one.
    text.truncate(out - begin);
    return text;
}

std::optional<QString> decodeUtf16(QByteArrayView bytes, ByteOrder order)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const qsizetype unitCount = bytes.size() / 2;
    QString text(unitCount, Qt::Uninitialized);
    char16_t* const out = writableUnits(text);
    const auto* in = reinterpret_cast<const uchar*>(bytes.data());
    for (qsizetype index = 0; index < unitCount; ++index)
        out[index] = utf16UnitAt(in + 2 * index, order);
    // Pairing can be judged only once the units are assembled in the right byte order.
    if (!hasOnlyPairedSurrogates(text))
        return std::nullopt;
    return text;
}

// Each byte gives exactly one unit, so the text needs no trimming; an undefined byte such as 81
// refuses the whole input.
std::optional<QString> decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* const out = writableUnits(text);
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const auto byte = uchar(bytes[index]);
        if (!isInWindows1252Upper(byte)) {
            out[index] = byte;
            continue;
        }
        const char16_t character = windows1252Upper[byte - windows1252UpperFirstByte];
        if (character == undefinedCharacter)
            return std::nullopt;
        out[index] = character;
    }
    return text;
}

// Cannot fail, hence no optional: every byte value is the code point of the same number.
QString decodeLatin1(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

std::optional<QByteArray> encodeUtf8(QStringView text)
{
    // Checked first because toUtf8 reports no error for a lone surrogate and would put something
    // else in its place.
    if (!hasOnlyPairedSurrogates(text))
        return std::nullopt;
    return text.toUtf8();
}

std::optional<QByteArray> encodeUtf16(QStringView text, ByteOrder order)
{
    if (!hasOnlyPairedSurrogates(text))
        return std::nullopt;
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype index = 0; index < text.size(); ++index)
        writeUtf16Unit(bytes.data() + 2 * index, text[index].unicode(), order);
    return bytes;
}

// Works unit by unit: a character above U+FFFF is refused at its high surrogate, which the table
// does not hold.
std::optional<QByteArray> encodeWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype index = 0; index < text.size(); ++index) {
        const std::optional<uchar> byte = windows1252ByteFor(text[index].unicode());
        if (!byte)
            return std::nullopt;
        bytes[index] = char(*byte);
    }
    return bytes;
}

std::optional<QByteArray> encodeLatin1(QStringView text)
{
    // toLatin1 has no way to report a character above U+00FF, so the whole text is checked before
    // converting.
    for (const QChar character : text) {
        if (character.unicode() > 0xFF)
            return std::nullopt;
    }
    return text.toLatin1();
}

} // namespace duzudevi::StrictTextCodecs
