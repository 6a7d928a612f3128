/*
 * Checks how file bytes are classified as text, decoded to a string plus an encoding, and written
 * back. The main table drives one parameterised test that runs looksLikeText(), decode() and
 * encode() on the same input and expects the original bytes at the end. An encoding value includes
 * its byte order mark, so the same encoding with and without a mark are different values. The
 * remaining tests cover undefined Windows-1252 bytes, marks before binary data, display names and
 * text that an encoding cannot hold.
 */
#include "Text/TextFileEncoding.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using Encoding = TextFileEncoding::Encoding;

namespace {

// The length is explicit because the inputs contain zero bytes, at which a plain C string would
// end.
QByteArray bytes(const char* text, qsizetype length)
{
    return QByteArray(text, length);
}

// Two-byte units of 'a' (61 61), some with a zero in the odd or even byte.
QByteArray unitsWithZeros(int unitCount, int zerosAtOdd, int zerosAtEven)
{
    // Zeros in odd bytes fill units from the front and zeros in even bytes from the back, so no
    // unit gets both while the two counts together stay within unitCount. With (100, 40, 5), units
    // 0 to 39 are 61 00 and units 95 to 99 are 00 61; read as little-endian these are U+0061 and
    // U+6100, and the untouched ones U+6161.
    QByteArray result(unitCount * 2, 'a');
    for (int unit = 0; unit < zerosAtOdd; ++unit)
        result[2 * unit + 1] = 0;
    for (int unit = 0; unit < zerosAtEven; ++unit)
        result[2 * (unitCount - 1 - unit)] = 0;
    return result;
}

// These constants have to stay above decodingCases, which copies them: objects at namespace scope
// in one file are initialised in the order of their definitions.
const TextFileEncoding utf8WithMark{Encoding::utf8, QByteArrayLiteral("\xEF\xBB\xBF")};
const TextFileEncoding utf16LittleEndian{Encoding::utf16LittleEndian, {}};
const TextFileEncoding utf16LittleEndianWithMark{Encoding::utf16LittleEndian, QByteArrayLiteral("\xFF\xFE")};
const TextFileEncoding utf16BigEndian{Encoding::utf16BigEndian, {}};
const TextFileEncoding utf16BigEndianWithMark{Encoding::utf16BigEndian, QByteArrayLiteral("\xFE\xFF")};
const TextFileEncoding windows1252{Encoding::windows1252, {}};
const TextFileEncoding isoLatin1{Encoding::isoLatin1, {}};

struct DecodingCase {
    const char* name;
    QByteArray input;
    // Kept apart from the decoded result because the two can differ. A UTF-16 mark with an odd
    // trailing byte looks like text but does not decode, while a zero byte after the first 8192
    // bytes decodes as UTF-8 but does not look like text.
    bool looksLikeText;
    std::optional<TextFileEncoding::Decoded> decoded;
};

// GoogleTest finds this function through the type's namespace and prints the row's name in place
// of its raw bytes.
void PrintTo(const DecodingCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

std::optional<TextFileEncoding::Decoded> text(const QString& content, const TextFileEncoding& encoding)
{
    return TextFileEncoding::Decoded{content, encoding};
}

// Bytes without a mark are tried as strict UTF-8, then Windows-1252, then Latin-1: C0 AF is
// overlong in UTF-8 and becomes two Windows-1252 letters, while F4 90 80 80 goes on to Latin-1
// because 90 is undefined in Windows-1252. After a mark there is no such fallback, and invalid
// content gives no result. Some literals are split, as in "\xD8" "a", because a hex escape would
// otherwise take the a as a further digit.
const std::vector<DecodingCase> decodingCases = {
    {"empty", {}, true, text({}, TextFileEncoding::utf8())},
    {"zero byte, too short for UTF-16", bytes("a\0b", 3), false, std::nullopt},
    {"UTF-16LE without mark", bytes("h\0i\0", 4), true, text("hi", utf16LittleEndian)},
    {"UTF-16BE without mark", bytes("\0h\0i", 4), true, text("hi", utf16BigEndian)},
    {"UTF-16LE with mark", bytes("\xFF\xFEh\0i\0", 6), true, text("hi", utf16LittleEndianWithMark)},
    {"UTF-16BE with mark", bytes("\xFE\xFF\0h\0i", 6), true, text("hi", utf16BigEndianWithMark)},
    {"UTF-16LE mark and surrogate pair", bytes("\xFF\xFE\x3D\xD8\x00\xDE", 6), true,
     text(QString::fromUtf8("\xF0\x9F\x98\x80"), utf16LittleEndianWithMark)},
    {"UTF-16LE mark and odd trailing byte", bytes("\xFF\xFEh\0i", 5), true, std::nullopt},
    {"UTF-16LE mark and unpaired high surrogate", bytes("\xFF\xFE\x00\xD8" "a\0", 6), true, std::nullopt},
    {"UTF-16BE mark and lone low surrogate", bytes("\xFE\xFF\xDC\x00", 4), true, std::nullopt},
    {"UTF-16 look with odd trailing byte", bytes("h\0i\0j", 5), true, std::nullopt},
    {"UTF-8 mark", QByteArray("\xEF\xBB\xBF" "h\xC3\xA9llo"), true, text(QString::fromUtf8("h\xC3\xA9llo"), utf8WithMark)},
    {"UTF-8 mark twice keeps the second", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a"), true,
     text(QString(QChar(0xFEFF)) + "a", utf8WithMark)},
    {"UTF-8 mark then truncated sequence", QByteArray("\xEF\xBB\xBF\xC3"), true, std::nullopt},
    {"UTF-8 mark then Windows-1252 byte", QByteArray("\xEF\xBB\xBF\xE9"), true, std::nullopt},
    {"plain UTF-8", QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), true,
     text(QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), TextFileEncoding::utf8())},
    {"highest code point", QByteArray("\xF4\x8F\xBF\xBF"), true, text(QString::fromUcs4(U"\U0010FFFF", 1), TextFileEncoding::utf8())},
    {"single E9", QByteArray("\xE9"), true, text(QString(QChar(0xE9)), windows1252)},
    {"Windows-1252 upper half", QByteArray("\x80\x9F\x85"), true, text(QString::fromUtf16(u"\u20AC\u0178\u2026"), windows1252)},
    {"overlong slash", QByteArray("\xC0\xAF"), true, text(QString::fromUtf16(u"\u00C0\u00AF"), windows1252)},
    {"overlong three-byte", QByteArray("\xE0\x80\xAF"), true, text(QString::fromUtf16(u"\u00E0\u20AC\u00AF"), windows1252)},
    {"encoded surrogate", QByteArray("\xED\xA0\x80"), true, text(QString::fromUtf16(u"\u00ED\u00A0\u20AC"), windows1252)},
    {"above U+10FFFF", QByteArray("\xF4\x90\x80\x80"), true, text(QString::fromUtf16(u"\u00F4\u0090\u0080\u0080"), isoLatin1)},
    {"undefined Windows-1252 byte falls to Latin-1", QByteArray("caf\x81"), true, text(QString::fromUtf16(u"caf\u0081"), isoLatin1)},
    {"zero byte after the first 8192", QByteArray(8192, 'a') + bytes("\0b", 2), false,
     text(QString(8192, 'a') + QChar(0) + "b", TextFileEncoding::utf8())},
    {"zero byte as the 8192nd", QByteArray(8191, 'a') + bytes("\0", 1), false, std::nullopt},
    {"40 of 100 odd bytes zero is UTF-16LE", unitsWithZeros(100, 40, 0), true,
     text(QString(40, QChar(0x0061)) + QString(60, QChar(0x6161)), utf16LittleEndian)},
    {"39 of 100 odd bytes zero is binary", unitsWithZeros(100, 39, 0), false, std::nullopt},
    {"five stray even zeros still UTF-16LE", unitsWithZeros(100, 40, 5), true,
     text(QString(40, QChar(0x0061)) + QString(55, QChar(0x6161)) + QString(5, QChar(0x6100)), utf16LittleEndian)},
    {"six stray even zeros is binary", unitsWithZeros(100, 40, 6), false, std::nullopt},
    {"40 of 100 even bytes zero is UTF-16BE", unitsWithZeros(100, 0, 40), true,
     text(QString(60, QChar(0x6161)) + QString(40, QChar(0x0061)), utf16BigEndian)},
};

class TextFileEncodingDecoding : public ::testing::TestWithParam<DecodingCase> { };

} // namespace

TEST_P(TextFileEncodingDecoding, ClassifiesDecodesAndWritesBackTheSameBytes)
{
    const DecodingCase& testCase = GetParam();
    EXPECT_EQ(TextFileEncoding::looksLikeText(testCase.input), testCase.looksLikeText);

    const std::optional<TextFileEncoding::Decoded> decoded = TextFileEncoding::decode(testCase.input);
    // Fatal on a mismatch, so that below both optionals are known to hold a value or both to be
    // empty.
    ASSERT_EQ(decoded.has_value(), testCase.decoded.has_value());
    if (!decoded)
        return;
    EXPECT_EQ(decoded->text, testCase.decoded->text);
    // Compared ahead of the encoding itself, so that a failure shows a readable name.
    EXPECT_EQ(decoded->encoding.displayName(), testCase.decoded->encoding.displayName());
    EXPECT_EQ(decoded->encoding, testCase.decoded->encoding);
    // The mark is not part of the decoded text, so encode() has to put it back: "hi" with the
    // little-endian mark must give FF FE 68 00 69 00 again.
    EXPECT_EQ(decoded->encoding.encode(decoded->text), testCase.input);
}

INSTANTIATE_TEST_SUITE_P(TextFileEncoding, TextFileEncodingDecoding, ::testing::ValuesIn(decodingCases));

TEST(TextFileEncoding, EveryUndefinedWindows1252ByteFallsThroughToLatin1)
{
    for (const char undefinedByte : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
        // The 80 in front would be the euro sign in Windows-1252. One undefined byte moves the
        // whole input to Latin-1, so it is expected as U+0080 instead.
        const QByteArray input = QByteArray("\x80") + undefinedByte;
        const std::optional<TextFileEncoding::Decoded> decoded = TextFileEncoding::decode(input);
        // Printed as a number from 0 to 255, such as 129 for 81, which would be -127 where char is
        // signed.
        ASSERT_TRUE(decoded) << int(uchar(undefinedByte));
        EXPECT_EQ(decoded->encoding, isoLatin1);
        EXPECT_EQ(decoded->text, QString(QChar(0x80)) + QChar(uchar(undefinedByte)));
    }
}

TEST(TextFileEncoding, UsesTheMarkForLooksLikeTextOnlyForUtf16)
{
    // One of the four odd bytes and one of the four even bytes is zero, which is too few for the
    // UTF-16 pattern, so without a mark this counts as binary. A UTF-16 mark settles the question
    // by itself, but a UTF-8 mark does not excuse the zero bytes.
    const QByteArray binaryTail = bytes("\x01\x00\x02\x03\x00\x04\x05\x06", 8);
    EXPECT_TRUE(TextFileEncoding::looksLikeText(QByteArrayLiteral("\xFF\xFE") + binaryTail));
    EXPECT_TRUE(TextFileEncoding::looksLikeText(QByteArrayLiteral("\xFE\xFF") + binaryTail));
    EXPECT_FALSE(TextFileEncoding::looksLikeText(QByteArrayLiteral("\xEF\xBB\xBF") + binaryTail));
    EXPECT_FALSE(TextFileEncoding::looksLikeText(binaryTail));
}

TEST(TextFileEncoding, LabelsEveryEncodingWithAndWithoutMark)
{
    EXPECT_EQ(TextFileEncoding::utf8().displayName(), "UTF-8");
    EXPECT_EQ(utf8WithMark.displayName(), "UTF-8 with BOM");
    EXPECT_EQ(utf16LittleEndian.displayName(), "UTF-16LE");
    EXPECT_EQ(utf16LittleEndianWithMark.displayName(), "UTF-16LE with BOM");
    EXPECT_EQ(utf16BigEndian.displayName(), "UTF-16BE");
    EXPECT_EQ(utf16BigEndianWithMark.displayName(), "UTF-16BE with BOM");
    EXPECT_EQ(windows1252.displayName(), "Windows-1252");
    EXPECT_EQ(isoLatin1.displayName(), "ISO-8859-1");
}

TEST(TextFileEncoding, RefusesToWriteTextTheEncodingCannotHoldExactly)
{
    const QString unpairedSurrogate(QChar(0xD800));
    EXPECT_FALSE(TextFileEncoding::utf8().encode("a" + unpairedSurrogate));
    EXPECT_FALSE(utf16LittleEndianWithMark.encode(unpairedSurrogate + "a"));
    EXPECT_FALSE(utf16BigEndian.encode(QString(QChar(0xDC00))));
    EXPECT_FALSE(windows1252.encode(QString::fromUtf16(u"\u0100")));
    // U+0081 is refused because byte 81 is undefined in Windows-1252 and would be read back as
    // Latin-1.
    EXPECT_FALSE(windows1252.encode(QString(QChar(0x81))));
    EXPECT_FALSE(isoLatin1.encode(QString::fromUtf16(u"\u20AC")));

    // Characters are mapped through the code page and not cut to their low byte: U+20AC becomes
    // 80, while U+00FF stays FF.
    EXPECT_EQ(windows1252.encode(QString::fromUtf16(u"\u20AC\u00FF")), QByteArray("\x80\xFF"));
    EXPECT_EQ(utf16BigEndianWithMark.encode("hi"), bytes("\xFE\xFF\0h\0i", 6));
}
