// The strip at the presented browser layer's leading edge, offscreen and
// driven by the mouse.

#include "Screens/WorkspaceRuntime/BrowserSwipeBackEdge.h"

#include <QTest>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace vosk::browser_swipe_back_edge_tests {
namespace {

// Feeds synthetic mouse events to the strip and records what its two callbacks report: a
// translation for each swipe step, and a translation, predicted end and speed on release. The
// strip is a child of the window, which deletes it, and each test starts from the same press point
// with empty records.
class BrowserSwipeBackEdgeTest : public ::testing::Test {
protected:
    BrowserSwipeBackEdgeTest()
    {
        BrowserSwipeBackEdge::Actions actions;
        actions.onSwipe = [this](QPointF translation) { swipes.push_back(translation); };
        actions.onRelease = [this](double translation, double predicted, double speed) {
            releases.emplace_back(translation, predicted, speed);
        };
        window.resize(400, 600);
        edge = new BrowserSwipeBackEdge(std::move(actions), &window);
        edge->setGeometry(0, 0, BrowserSwipeBackEdge::stripWidth, 600);
        window.show();
    }

    QWidget window;
    BrowserSwipeBackEdge* edge = nullptr;
    std::vector<QPointF> swipes;
    std::vector<std::tuple<double, double, double>> releases;
    const QPoint start{12, 300};
};

TEST_F(BrowserSwipeBackEdgeTest, ATapOrADragShorterThanEightPointsReportsNothing)
{
    QTest::mouseClick(edge, Qt::LeftButton, {}, start);
    QTest::mousePress(edge, Qt::LeftButton, {}, start);
    // A move of (5, 5) is about 7.07 points long, just under the eight at which a drag begins.
    QTest::mouseMove(edge, start + QPoint(5, 5), 20);
    QTest::mouseRelease(edge, Qt::LeftButton, {}, start + QPoint(5, 5), 20);
    EXPECT_TRUE(swipes.empty());
    EXPECT_TRUE(releases.empty());
    EXPECT_FALSE(edge->isSwiping());
}

TEST_F(BrowserSwipeBackEdgeTest, ADragReportsItsTranslationAndItsReleaseWithThePredictedEnd)
{
    QTest::mousePress(edge, Qt::LeftButton, {}, start);
    QTest::mouseMove(edge, start + QPoint(4, 0), 50);
    EXPECT_TRUE(swipes.empty());
    QTest::mouseMove(edge, start + QPoint(40, 6), 50);
    QTest::mouseMove(edge, start + QPoint(80, 6), 50);
    // The 4-point move went unreported, so two moves remain. Their translations count from the
    // press, not from the previous move: 80 rather than 40.
    ASSERT_EQ(swipes.size(), 2u);
    EXPECT_EQ(swipes.back(), QPointF(80, 6));
    EXPECT_TRUE(edge->isSwiping());
    QTest::mouseRelease(edge, Qt::LeftButton, {}, start + QPoint(100, 6), 50);
    ASSERT_EQ(releases.size(), 1u);
    const auto [translation, predicted, speed] = releases.front();
    // The release point itself counts, 20 points beyond the last move at 80.
    EXPECT_EQ(translation, 100);
    // Moving right at the end: the fling coasts on past the release.
    EXPECT_GT(predicted, translation);
    // The predicted end is the translation plus a quarter of the speed: at a speed of 400, a
    // release at 100 would predict 200.
    EXPECT_DOUBLE_EQ(speed, 4 * (predicted - translation));
    EXPECT_FALSE(edge->isSwiping());
}

TEST_F(BrowserSwipeBackEdgeTest, ADragLostWithoutAReleaseEndsWithAReleaseOfNothing)
{
    QTest::mousePress(edge, Qt::LeftButton, {}, start);
    QTest::mouseMove(edge, start + QPoint(60, 0), 20);
    ASSERT_TRUE(edge->isSwiping());
    // Hiding the strip mid-drag means no mouse release arrives, yet whoever follows the swipe
    // still needs an end to it; the zeros report one without distance or speed.
    edge->hide();
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases.front(), std::make_tuple(0.0, 0.0, 0.0));
    EXPECT_FALSE(edge->isSwiping());
}

} // namespace
} // namespace vosk::browser_swipe_back_edge_tests
