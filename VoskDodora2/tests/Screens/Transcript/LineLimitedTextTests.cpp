/*
 * Checks that a LineLimitedText never answers from measures that belong to an earlier width, text
 * or font. One label is measured, changed and measured again, and at the end compared with a new
 * label that has had just the final text and font.
 */
#include "Screens/Transcript/LineLimitedText.h"

#include "Support/PinnedFont.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

const QString longText = QStringLiteral("The build fails because the header is missing, so we add it to the list "
                                        "and run the tests again until they pass on every machine we have.");

// Measures are kept between layouts; a new text or font measures anew.
TEST(LineLimitedTextTests, KeptMeasuresFollowANewTextAndANewFont)
{
    PinnedFont pinned;
    LineLimitedText text(longText, 3);
    const int line = QFontMetrics(text.font()).lineSpacing();
    // At 2000 the text fits on one line. At 150 it needs more than three and is cut, so its height
    // stops at three lines.
    EXPECT_EQ(text.heightForWidth(2000), line);
    EXPECT_EQ(text.heightForWidth(150), 3 * line);
    EXPECT_TRUE(text.isCut(150));
    // Asked again after the narrow width, the wide one must still give one line.
    EXPECT_EQ(text.heightForWidth(2000), line);
    const int wide = text.naturalWidth();

    text.setText(QStringLiteral("Short"));
    EXPECT_EQ(text.heightForWidth(150), line);
    EXPECT_FALSE(text.isCut(150));
    EXPECT_LT(text.naturalWidth(), wide);
    EXPECT_EQ(text.shownLines(150), QStringList{QStringLiteral("Short")});

    text.setText(longText);
    EXPECT_EQ(text.naturalWidth(), wide);
    QFont larger = text.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    text.setFont(larger);
    // This label has no earlier measures to reuse, so agreeing with it shows that nothing of the
    // old font is left in text.
    LineLimitedText fresh(longText, 3);
    fresh.setFont(larger);
    EXPECT_GT(text.naturalWidth(), wide);
    EXPECT_EQ(text.naturalWidth(), fresh.naturalWidth());
    for (int width : {150, 400, 2000})
        EXPECT_EQ(text.heightForWidth(width), fresh.heightForWidth(width)) << width;
    EXPECT_EQ(text.shownLines(400), fresh.shownLines(400));
}

} // namespace
} // namespace vosk::testing
