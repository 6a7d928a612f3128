#include "Text/AsciiText.h"

#include <gtest/gtest.h>

using namespace duzudevi;

// The text is tested and narrowed in blocks: a character beyond ASCII must
// count wherever it stands, in a block or in the rest after the last one.
TEST(AsciiText, ACharacterBeyondAsciiCountsWhereverItStands)
{
    for (const qsizetype length : {0, 1, 15, 16, 17, 31, 32, 33, 70}) {
        const QString ascii(length, u'k');
        SCOPED_TRACE(length);
        EXPECT_TRUE(isAscii(ascii));
        EXPECT_EQ(utf8String(ascii), std::string(size_t(length), 'k'));
        for (qsizetype place = 0; place < length; ++place) {
            QString accented = ascii;
            accented[place] = QChar(u'\u00e9');
            EXPECT_FALSE(isAscii(accented)) << place;
            EXPECT_EQ(utf8String(accented), accented.toStdString()) << place;
        }
    }
    EXPECT_FALSE(isAscii(QString::fromUtf8("\U0001F600")));
    EXPECT_EQ(utf8String(QString::fromUtf8("caf\u00e9 \U0001F600")), "caf\u00e9 \U0001F600");
}
