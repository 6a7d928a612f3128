/*
 * Paints ReviewCollage frames at chosen times into images and compares their pixels, then checks
 * the still mode's card widgets. Time is passed to drawFrame(), so no test has to wait for the
 * ticker. Reviews are put straight into the store, and the collage must follow it when it is
 * filled or emptied. The expected positions rest on a size of 700 by 300 and on cards 225 wide.
 */
#include "Core/Rating/AppStoreReviews.h"
#include "Screens/Rating/ReviewCollage.h"

#include "Support/PinnedFont.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vosk {
namespace {

// Each body is 100 characters, which makes every card 225 wide, but uses its own letter ("b" for
// review 1), so that cards in the wrong place change the picture.
AppStoreReviewList collageReviews(int count)
{
    AppStoreReviewList reviews;
    for (int index = 1; index <= count; ++index)
        reviews.push_back({QString::number(index), QStringLiteral("Title %1").arg(index),
            QString(100, QLatin1Char('a' + index)), QStringLiteral("Author <%1@host>").arg(index), 5});
    return reviews;
}

class ReviewCollageTest : public ::testing::Test {
protected:
    ReviewCollageTest()
    {
        // A height of 300 gives two rows of 146 with a gap of 8 between them.
        collage.resize(700, 300);
        collage.setStill(false);
    }

    QImage frameAt(double seconds)
    {
        QImage image(collage.size(), QImage::Format_ARGB32_Premultiplied);
        // Starting from clear pixels means the alpha in the result comes from the collage alone.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        collage.drawFrame(painter, seconds);
        return image;
    }

    // Members are built in this order and destroyed in reverse, so the font, store and ticker are
    // there for as long as the collage that uses them.
    testing::PinnedFont font;
    AppStoreReviews store{std::nullopt};
    FrameTicker ticker;
    ReviewCollage collage{store, ticker};
};

TEST_F(ReviewCollageTest, RowsDriftRightAndComeBackAfterOneCycle)
{
    store.setReviews(collageReviews(4));
    // Four cards of 225 points and their gaps: one cycle is 932 points.
    const double cycleSeconds = 932.0 / 18;
    const QImage start = frameAt(0);
    EXPECT_NE(start, frameAt(1)) << "the rows move";
    EXPECT_EQ(start, frameAt(cycleSeconds)) << "one cycle later the picture repeats without a seam";
    EXPECT_EQ(frameAt(5), frameAt(5 + 3 * cycleSeconds));

    // Eighteen points a second to the right: a column of the picture moves on by 18 points.
    const QImage later = frameAt(1);
    // Sixty pixels down is inside the first row, which has no head start.
    const int row = 60;
    bool matched = true;
    // x runs to 599 and x + 18 to 617, both clear of the 35-point fades at the sides, where alpha
    // depends on the place and a shifted pixel would not match.
    for (int x = 100; x < 600; ++x)
        matched &= start.pixel(x, row) == later.pixel(x + 18, row);
    EXPECT_TRUE(matched);
}

TEST_F(ReviewCollageTest, SidesFadeAndAnEmptyStoreLeavesTheAreaBlank)
{
    // Taken before any reviews are set, so the store is still empty.
    const QImage blank = frameAt(0);
    bool allClear = true;
    for (int y = 0; y < blank.height(); y += 7)
        for (int x = 0; x < blank.width(); x += 7)
            allClear &= qAlpha(blank.pixel(x, y)) == 0;
    EXPECT_TRUE(allClear);

    store.setReviews(collageReviews(4));
    const QImage frame = frameAt(0);
    // At this moment the second row (90 points ahead) has cards under x = 1,
    // 350 and 698; their ground is opaque, so only the fade lowers it.
    const int y = 200;
    EXPECT_EQ(qAlpha(frame.pixel(350, y)), 255);
    // The fade rises from 0.35 at the edges to full strength 35 points in.
    const auto faded = [](double pixelsFromEdge) { return 255 * (0.35 + 0.65 * pixelsFromEdge / 35); };
    // Distances go to pixel centres: pixel 1 is 1.5 from the left edge and pixel 698 is 1.5 from
    // the right, both giving about 96. Pixel 17 gives 255 × 0.675, about 172.
    EXPECT_NEAR(qAlpha(frame.pixel(1, y)), faded(1.5), 6);
    EXPECT_NEAR(qAlpha(frame.pixel(698, y)), faded(1.5), 6);
    EXPECT_NEAR(qAlpha(frame.pixel(17, y)), faded(17.5), 6);
}

TEST_F(ReviewCollageTest, StillModeShowsEachReviewOncePerRowAsReadableCards)
{
    store.setReviews(collageReviews(4));
    collage.setStill(true);
    const std::vector<std::vector<QWidget*>> rows = collage.stillCards();
    // Both sizes are asserted before use, since the loops index rows and cards directly.
    ASSERT_EQ(rows.size(), 2u);
    const QStringList expectedFirst
        = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    const QStringList expectedSecond
        = {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("2")};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const QStringList& expected = row == 0 ? expectedFirst : expectedSecond;
        ASSERT_EQ(rows[row].size(), 4u);
        for (std::size_t card = 0; card < 4; ++card) {
            const QString id = expected[int(card)];
            // arg() with two values fills both %1 marks in one pass. Review 3 has a body of "d",
            // as in collageReviews().
            EXPECT_EQ(rows[row][card]->accessibleName(),
                QStringLiteral("5 out of 5 stars. Title %1. %2. Author <%1@host>")
                    .arg(id, QString(100, QLatin1Char('a' + id.toInt()))));
            EXPECT_EQ(rows[row][card]->size(), QSize(225, 140));
        }
    }
    // Emptying the store while still mode is on must take the cards away too.
    store.setReviews({});
    EXPECT_TRUE(collage.stillCards().empty());
    collage.setStill(false);
    EXPECT_TRUE(collage.stillCards().empty());
}

} // namespace
} // namespace vosk
