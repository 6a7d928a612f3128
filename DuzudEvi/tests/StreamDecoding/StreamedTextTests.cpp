#include "StreamDecoding/StreamedText.h"

#include <gtest/gtest.h>

#include <string>

using namespace duzudevi;

// The length in UTF-16 units is counted without converting, sixteen bytes
// at a time with an overlapping last block: every length from 0 to 40
// bytes, with characters of one to four bytes at every place, must count as
// the converted text does.
TEST(StreamedText, SizeIsTheConvertedLengthAtEveryPlace)
{
    const std::string characters[] = {"a", "\xC3\xA9", "\xE2\x80\x94", "\xF0\x9F\x98\x80", "\x7F"};
    for (const std::string& character : characters) {
        for (size_t before = 0; before <= 40; ++before) {
            const std::string piece = std::string(before, 'x') + character + std::string(before % 7, 'y');
            StreamedText text;
            text.append(piece);
            text.appendCheckedUtf8(piece);
            const QString expected = QString::fromUtf8(piece.data(), qsizetype(piece.size())).repeated(2);
            EXPECT_EQ(text.size(), expected.size()) << piece;
            EXPECT_EQ(text.text(), expected) << piece;
        }
    }
}

// A piece that is not UTF-8 is converted on its own, with its replacement character counted.
TEST(StreamedText, APieceThatIsNoUtf8IsConvertedOnItsOwn)
{
    StreamedText text;
    text.append("caf\xC3");
    text.append("\xA9 ok");
    EXPECT_EQ(text.text(), QString::fromUtf8("caf\xEF\xBF\xBD\xEF\xBF\xBD ok"));
    EXPECT_EQ(text.size(), text.text().size());
}

// Its length and text are right whenever they are asked for, between pieces
// of either kind; a text that keeps its UTF-8 still has every piece that
// was UTF-8 after it was read, and none that was not.
TEST(StreamedText, SizeTextAndKeptBytesBetweenPiecesInBothKeepings)
{
    for (const auto keeping : {StreamedText::Utf8Keeping::untilConverted, StreamedText::Utf8Keeping::always}) {
        const bool keepsAlways = keeping == StreamedText::Utf8Keeping::always;
        SCOPED_TRACE(keepsAlways ? "always" : "until converted");
        StreamedText text(keeping);
        EXPECT_TRUE(text.isEmpty());
        EXPECT_TRUE(text.append("ab"));
        EXPECT_EQ(text.size(), 2);
        EXPECT_EQ(text.text(), QStringLiteral("ab"));
        text.appendCheckedUtf8("\xC3\xA9\xF0\x9F\x98\x80");
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(text.size(), 5);
        EXPECT_FALSE(text.append("x\xFF"));
        text.appendCheckedUtf8("");
        EXPECT_TRUE(text.append("\xE2\x80\x94"));
        const QString expected = QString::fromUtf8("ab\xC3\xA9\xF0\x9F\x98\x80x\xEF\xBF\xBD\xE2\x80\x94");
        EXPECT_EQ(text.size(), expected.size());
        EXPECT_EQ(text.text(), expected);
        EXPECT_EQ(text.size(), expected.size());
        EXPECT_EQ(text.keptUtf8(), keepsAlways ? QByteArrayView("ab\xC3\xA9\xF0\x9F\x98\x80\xE2\x80\x94") : QByteArrayView());
    }
    StreamedText invalidOnly;
    EXPECT_FALSE(invalidOnly.append("\xC3"));
    EXPECT_FALSE(invalidOnly.isEmpty());
    EXPECT_EQ(invalidOnly.size(), 1);
}
