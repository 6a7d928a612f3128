/*
 * Checks how a header title is scaled down to fit two lines of a given width, first through the
 * static fittingScale() and then through a label that applies the result to its own font. Widths
 * are measured from the font in use, not written as pixel counts, so the cases hold for whatever
 * font is pinned.
 */
#include "Screens/ProjectSettings/HeaderTitleLabel.h"

#include "Support/PinnedFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

TEST(HeaderTitleLabelTests, ALongNameShrinksUntilTwoLinesHoldItButNoFurtherThanSevenTenths)
{
    PinnedFont pinned;
    QFont font = QApplication::font();
    font.setPointSizeF(20);
    // Room for one "Greenhouse Planner" and four pixels to spare. Two copies thus fill two lines
    // at full size, and a further "Kit" forces a smaller scale.
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("Greenhouse Planner")) + 4;

    EXPECT_EQ(HeaderTitleLabel::fittingScale(QStringLiteral("Garden"), font, width), 1.0);
    EXPECT_EQ(HeaderTitleLabel::fittingScale(QStringLiteral("Greenhouse Planner Greenhouse Planner"), font, width), 1.0);
    const double longer =
        HeaderTitleLabel::fittingScale(QStringLiteral("Greenhouse Planner Greenhouse Planner Kit"), font, width);
    EXPECT_LT(longer, 1.0);
    EXPECT_GT(longer, HeaderTitleLabel::smallestScale);
    // Three words of forty wide letters cannot share two lines at a readable size, so the scale
    // stops at its lower limit instead of shrinking on.
    EXPECT_EQ(HeaderTitleLabel::fittingScale(QString(40, u'W') + QStringLiteral(" ") + QString(40, u'W') + " " + QString(40, u'W'),
                                             font, width),
              HeaderTitleLabel::smallestScale);
}

TEST(HeaderTitleLabelTests, TheLabelTakesTheFittingSizeForItsWidth)
{
    PinnedFont pinned;
    QFont font = QApplication::font();
    font.setPointSizeF(20);
    HeaderTitleLabel label(font);
    label.resize(QFontMetrics(font).horizontalAdvance(QStringLiteral("Greenhouse Planner")) + 4, 200);
    label.setTitle(QStringLiteral("Greenhouse Planner Greenhouse Planner Kit"));
    EXPECT_LT(label.font().pointSizeF(), 20);
    // The limit is a share of the 20 points passed in; the 0.01 allows for rounding in the font
    // size.
    EXPECT_GE(label.font().pointSizeF(), 20 * HeaderTitleLabel::smallestScale - 0.01);
    EXPECT_EQ(label.text(), QStringLiteral("Greenhouse Planner Greenhouse Planner Kit"));
}

} // namespace
} // namespace vosk::testing
