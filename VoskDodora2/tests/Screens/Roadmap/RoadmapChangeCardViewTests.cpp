/*
 * Checks the capsule that sums up a roadmap change: its wording, its behaviour as a button and its
 * size. The wording is tested with tables of counts, both as plain text and as the card's
 * accessible name. The other tests lay out real cards under a pinned font; one compares the pixels
 * of a card that has an action with those of a card that has none, the other compares the card's
 * size with its natural size.
 */
#include "Screens/Roadmap/RoadmapChangeCardView.h"

#include "Screens/Roadmap/RoadmapSurface.h"
#include "Support/PinnedFont.h"
#include "Views/Style/TextStyles.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

struct TextCase {
    RoadmapChangeSummary summary;
    const char* text;
};

class RoadmapChangeCardTextTest : public ::testing::TestWithParam<TextCase> { };

// Drawing the children without the window background leaves the white fill behind them, so two
// widgets of equal size can be compared pixel by pixel.
QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

// RoadmapChangeSummary is {added, removed, finished, edited}.
INSTANTIATE_TEST_SUITE_P(
    Counts, RoadmapChangeCardTextTest,
    ::testing::Values(TextCase{{3, 0, 0, 0}, "3 milestones added to roadmap"},
                      TextCase{{1, 0, 0, 0}, "1 milestone added to roadmap"},
                      TextCase{{2, 0, 1, 0}, "2 milestones added and 1 finished in roadmap"},
                      TextCase{{0, 2, 0, 0}, "2 milestones removed in roadmap"},
                      TextCase{{0, 0, 0, 1}, "1 milestone updated in roadmap"},
                      TextCase{{1, 3, 2, 4}, "1 milestone added, 2 finished, 3 removed and 4 updated in roadmap"},
                      TextCase{{1, 1, 1, 1}, "1 milestone added, 1 finished, 1 removed and 1 updated in roadmap"},
                      TextCase{{0, 2, 1, 3}, "1 milestone finished, 2 removed and 3 updated in roadmap"},
                      TextCase{{0, 0, 1, 7}, "1 milestone finished and 7 updated in roadmap"},
                      TextCase{{0, 0, 11, 1}, "11 milestones finished and 1 updated in roadmap"},
                      TextCase{{1, 0, 0, 10}, "1 milestone added and 10 updated in roadmap"},
                      TextCase{{0, 0, 0, 0}, "No changes in roadmap"}));

// The sentence does not follow the order of the fields: finished comes before removed, so {1, 3,
// 2, 4} reads "1 milestone added, 2 finished, 3 removed and 4 updated". Zero counts are left out,
// and the first count shown carries the noun, singular or plural by its own number. "to roadmap"
// appears when additions stand alone, "in roadmap" otherwise.
TEST_P(RoadmapChangeCardTextTest, ReadsTheCountsInTheirFixedOrder)
{
    const TextCase& textCase = GetParam();
    EXPECT_EQ(RoadmapChangeCardView::cardText(textCase.summary), QString::fromUtf8(textCase.text));

    // An empty callback makes a card without an action.
    RoadmapChangeCardView plain(textCase.summary, {});
    EXPECT_EQ(plain.card()->accessibleName(), QString::fromUtf8(textCase.text));
}

TEST(RoadmapChangeCardViewTest, OnlyACardThatOpensTheRoadmapIsAButtonWithAHintAndAnUnderline)
{
    // Has to exist before the cards and metrics, so that both measure text in the same font.
    PinnedFont font;
    const RoadmapChangeSummary summary{3, 0, 0, 0};
    int opened = 0;
    RoadmapChangeCardView opening(summary, [&] { ++opened; });
    RoadmapChangeCardView plain(summary, {});
    for (RoadmapChangeCardView* card : {&opening, &plain}) {
        card->resize(400, card->heightForWidth(400));
        card->show();
    }

    ASSERT_TRUE(RoadmapSurface::isButton(opening.card()));
    EXPECT_EQ(opening.card()->accessibleDescription(), QStringLiteral("Opens the roadmap"));
    EXPECT_EQ(opening.card()->focusPolicy(), Qt::StrongFocus);
    QTest::mouseClick(opening.card(), Qt::LeftButton, {}, opening.card()->rect().center());
    EXPECT_EQ(opened, 1);
    // The point is inside the card's rectangle but outside its rounded shape, so the count must
    // stay at 1.
    QTest::mouseClick(opening.card(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(opened, 1) << "a click outside the capsule's round end";

    EXPECT_FALSE(RoadmapSurface::isButton(plain.card()));
    EXPECT_TRUE(plain.card()->accessibleDescription().isEmpty());
    EXPECT_EQ(plain.card()->focusPolicy(), Qt::NoFocus);

    // The two draw alike except for the underline under the last word.
    ASSERT_EQ(opening.card()->geometry(), plain.card()->geometry());
    const QImage withLine = drawn(opening);
    const QImage without = drawn(plain);
    const QFontMetrics metrics(TextStyles::font(TextStyle::Footnote));
    // The underline may begin where "roadmap" does: the text's origin plus the width of the words
    // before it.
    const int wordStart = opening.textOrigin().x() + metrics.horizontalAdvance(QStringLiteral("3 milestones added to "));
    int differing = 0;
    for (int y = 0; y < withLine.height(); ++y) {
        for (int x = 0; x < withLine.width(); ++x) {
            if (withLine.pixel(x, y) == without.pixel(x, y))
                continue;
            ++differing;
            ASSERT_GE(x, wordStart - 1) << "only under \"roadmap\"";
            // The baseline lies one ascent below the text's origin; two pixels of slack allow for
            // where the line is drawn.
            ASSERT_GT(y, opening.textOrigin().y() + metrics.ascent() - 2) << "below the baseline";
        }
    }
    // Without a minimum, two identical images would pass the loop above. Half the word's width in
    // differing pixels proves that a line was drawn.
    EXPECT_GT(differing, metrics.horizontalAdvance(QStringLiteral("roadmap")) / 2);
}

TEST(RoadmapChangeCardViewTest, TheCapsuleHugsItsTextAtTheLeadingEdgeAndWrapsWhenNarrow)
{
    PinnedFont font;
    RoadmapChangeCardView card({1, 2, 3, 4}, {});
    card.show();
    const QSize natural = card.sizeHint();
    // With 200 points to spare, the capsule must keep its natural size instead of stretching
    // across the view.
    card.resize(natural.width() + 200, card.heightForWidth(natural.width() + 200));
    EXPECT_EQ(card.card()->geometry(), QRect(QPoint(0, 0), natural)) << "no wider than its one line";
    const int oneLine = natural.height();
    EXPECT_NEAR(oneLine, QFontMetrics(TextStyles::font(TextStyle::Footnote)).height() + 2 * RoadmapChangeCardView::paddingY, 1);

    // Half the natural width forces a second line; the capsule then takes the full width, and the
    // view grows to its height.
    const int narrow = natural.width() / 2;
    card.resize(narrow, card.heightForWidth(narrow));
    EXPECT_EQ(card.card()->width(), narrow);
    EXPECT_GT(card.card()->height(), oneLine) << "wrapped, not cut";
    EXPECT_EQ(card.height(), card.card()->height());
}

} // namespace vosk::testing
