/*
 * Works out which encoding a file's bytes hold and turns changed text back into bytes of the same
 * form. Decoding settles on a mark first, then on where zero bytes fall, then on the first strict
 * decoder that succeeds, and returns the text with a value describing the encoding. Encoding
 * through that value puts the stored mark back in front. Both directions rest on codecs that fail
 * instead of substituting characters. The text check uses the same marks and zero counts without
 * decoding, so bytes it accepts can still fail to decode.
 */
#include "Text/TextFileEncoding.h"

#include "Text/StrictTextCodecs.h"

#include <algorithm>
#include <cstring>

namespace duzudevi {

namespace {

using ByteOrder = StrictTextCodecs::ByteOrder;
using Encoding = TextFileEncoding::Encoding;

// The three marks differ in their first byte, so at most one can match and the order of testing
// them does not matter.
const QByteArray utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray utf16LittleEndianMark = QByteArrayLiteral("\xFF\xFE");
const QByteArray utf16BigEndianMark = QByteArrayLiteral("\xFE\xFF");

// Only the head of a file decides whether it is UTF-16 or binary, so large
// files cost no more to classify than small ones.
constexpr qsizetype sniffedByteCount = 8192;
// Without a minimum, empty input would have a unit count of 0, and its 0 zeros would satisfy both
// shares below.
constexpr qsizetype minimumUtf16SniffBytes = 4;
// Both shares are of two-byte units: a full head has 4096, so one side needs at least 1639 zeros
// and the other may have at most 204.
constexpr double utf16ZeroShare = 0.4;
constexpr double utf16StrayZeroShare = 0.05;

QByteArrayView head(const QByteArray& bytes)
{
    // The view points into the caller's bytes and is valid only as long as they are; first() must
    // not be asked for more than there is.
    return QByteArrayView(bytes).first(std::min(bytes.size(), sniffedByteCount));
}

bool containsZeroByte(QByteArrayView bytes)
{
    // An empty view may have a null pointer, which memchr must not be given even for a length of
    // 0.
    return !bytes.isEmpty() && std::memchr(bytes.data(), 0, size_t(bytes.size())) != nullptr;
}

// Mostly-ASCII text stored in two bytes per character has a zero in nearly
// every high byte and almost none in the low bytes; which positions hold the
// zeros tells the byte order.
std::optional<Encoding> utf16WithoutMark(const QByteArray& bytes)
{
    const QByteArrayView sniffed = head(bytes);
    if (sniffed.size() < minimumUtf16SniffBytes)
        return std::nullopt;
    // An odd last byte is left out so that index + 1 stays inside the head: 5 bytes are counted as
    // 2 units.
    const qsizetype evenLength = sniffed.size() - sniffed.size() % 2;
    const double unitCount = double(evenLength / 2);
    qsizetype zerosAtEven = 0;
    qsizetype zerosAtOdd = 0;
    for (qsizetype index = 0; index < evenLength; index += 2) {
        zerosAtEven += sniffed[index] == 0;
        zerosAtOdd += sniffed[index + 1] == 0;
    }
    const auto isMostlyZero = [&](qsizetype zeros) { return double(zeros) >= utf16ZeroShare * unitCount; };
    const auto isNearlyFree = [&](qsizetype zeros) { return double(zeros) <= utf16StrayZeroShare * unitCount; };
    // "Hi" as 48 00 69 00 has 2 units with 2 zeros at odd positions (0.8 needed) and none at even
    // ones (0.1 allowed), so it is little-endian. Text with few characters below U+0100 has too
    // few zeros for either test and gives nothing.
    if (isMostlyZero(zerosAtOdd) && isNearlyFree(zerosAtEven))
        return Encoding::utf16LittleEndian;
    if (isMostlyZero(zerosAtEven) && isNearlyFree(zerosAtOdd))
        return Encoding::utf16BigEndian;
    return std::nullopt;
}

std::optional<QString> decodeStrictly(QByteArrayView bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::utf8:
        return StrictTextCodecs::decodeUtf8(bytes);
    case Encoding::utf16LittleEndian:
        return StrictTextCodecs::decodeUtf16(bytes, ByteOrder::littleEndian);
    case Encoding::utf16BigEndian:
        return StrictTextCodecs::decodeUtf16(bytes, ByteOrder::bigEndian);
    case Encoding::windows1252:
        return StrictTextCodecs::decodeWindows1252(bytes);
    case Encoding::isoLatin1:
        return StrictTextCodecs::decodeLatin1(bytes);
    }
    return std::nullopt;
}

// The bytes must come without their mark; the mark travels in the encoding, so that encode() can
// restore it.
std::optional<TextFileEncoding::Decoded> decodeAs(QByteArrayView bytes, TextFileEncoding encoding)
{
    std::optional<QString> text = decodeStrictly(bytes, encoding.encoding);
    if (!text)
        return std::nullopt;
    return TextFileEncoding::Decoded{std::move(*text), std::move(encoding)};
}

struct MarkedEncoding {
    // Refers to one of the constants above, which outlive the temporary list the candidates sit
    // in.
    const QByteArray& mark;
    Encoding encoding;
};

std::optional<TextFileEncoding> encodingOfMark(const QByteArray& bytes)
{
    for (const MarkedEncoding& candidate : {MarkedEncoding{utf8Mark, Encoding::utf8},
                                            MarkedEncoding{utf16LittleEndianMark, Encoding::utf16LittleEndian},
                                            MarkedEncoding{utf16BigEndianMark, Encoding::utf16BigEndian}}) {
        if (bytes.startsWith(candidate.mark))
            return TextFileEncoding{candidate.encoding, candidate.mark};
    }
    return std::nullopt;
}

} // namespace

const TextFileEncoding& TextFileEncoding::utf8()
{
    static const TextFileEncoding shared{Encoding::utf8, {}};
    return shared;
}

bool TextFileEncoding::looksLikeText(const QByteArray& bytes)
{
    // Comes before the zero test, since marked UTF-16 text normally contains zero bytes.
    if (bytes.startsWith(utf16LittleEndianMark) || bytes.startsWith(utf16BigEndianMark))
        return true;
    if (!containsZeroByte(bytes))
        return true;
    return utf16WithoutMark(bytes).has_value();
}

std::optional<TextFileEncoding::Decoded> TextFileEncoding::decode(const QByteArray& bytes)
{
    // A marked file is that encoding or nothing: guessing another would
    // misread it.
    if (const std::optional<TextFileEncoding> marked = encodingOfMark(bytes))
        return decodeAs(QByteArrayView(bytes).sliced(marked->byteOrderMark.size()), *marked);
    // Has to precede the zero test, which would take such text for binary. Once the zeros point to
    // UTF-16, a failed decode is final: an odd length gives nothing, not a try at UTF-8.
    if (const std::optional<Encoding> utf16 = utf16WithoutMark(bytes))
        return decodeAs(bytes, TextFileEncoding{*utf16, {}});
    if (containsZeroByte(head(bytes)))
        return std::nullopt;
    // Ordered from strictest to most lenient. A lone E9 is malformed UTF-8 and becomes
    // Windows-1252; with an 81 beside it that fails too, and ISO-8859-1, which accepts every byte,
    // takes it. Placed earlier, it would hide the others.
    for (const Encoding candidate : {Encoding::utf8, Encoding::windows1252, Encoding::isoLatin1}) {
        if (std::optional<Decoded> decoded = decodeAs(bytes, TextFileEncoding{candidate, {}}))
            return decoded;
    }
    return std::nullopt;
}

QString TextFileEncoding::displayName() const
{
    QString name;
    switch (encoding) {
    case Encoding::utf8:
        name = QStringLiteral("UTF-8");
        break;
    case Encoding::utf16LittleEndian:
        name = QStringLiteral("UTF-16LE");
        break;
    case Encoding::utf16BigEndian:
        name = QStringLiteral("UTF-16BE");
        break;
    case Encoding::windows1252:
        name = QStringLiteral("Windows-1252");
        break;
    case Encoding::isoLatin1:
        name = QStringLiteral("ISO-8859-1");
        break;
    }
    if (!byteOrderMark.isEmpty())
        name += QStringLiteral(" with BOM");
    return name;
}

std::optional<QByteArray> TextFileEncoding::encode(const QString& text) const
{
    std::optional<QByteArray> body;
    switch (encoding) {
    case Encoding::utf8:
        body = StrictTextCodecs::encodeUtf8(text);
        break;
    case Encoding::utf16LittleEndian:
        body = StrictTextCodecs::encodeUtf16(text, ByteOrder::littleEndian);
        break;
    case Encoding::utf16BigEndian:
        body = StrictTextCodecs::encodeUtf16(text, ByteOrder::bigEndian);
        break;
    case Encoding::windows1252:
        body = StrictTextCodecs::encodeWindows1252(text);
        break;
    case Encoding::isoLatin1:
        body = StrictTextCodecs::encodeLatin1(text);
        break;
    }
    // A missing body means the text does not fit, such as a euro sign in ISO-8859-1; an empty body
    // is a success and yields just the mark.
    if (!body)
        return std::nullopt;
    return byteOrderMark + *body;
}

} // namespace duzudevi
