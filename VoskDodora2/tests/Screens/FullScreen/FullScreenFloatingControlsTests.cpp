/*
 * Drives the real floating controls with mouse events inside a pane of 1000 × 700 and checks what
 * a tap or a drag does. The fixture builds the overlay with show(), sends input with tap() and
 * drag(), and collects the ids of performed actions in m_performed. Points are taken from the
 * rects the overlay reports, which share the pane's coordinates because the overlay fills the
 * pane. show() must come before the other helpers, since they use m_controls unchecked.
 */
#include "Screens/FullScreen/FullScreenFloatingControls.h"
#include "Screens/FullScreen/FullScreenSidebarButton.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using Corner = FullScreenFloatingControls::Corner;

class FloatingControlsTest : public ::testing::Test {
protected:
    // Title and label are made to differ from the id, so a check can tell which of the texts the
    // handle shows.
    FullScreenControlAction action(const QString& id)
    {
        return {id, id.toUpper(), QStringLiteral("rotate.right"), id + QStringLiteral(" label"), [this, id] { m_performed.append(id); }};
    }

    // Shows controls over a pane of 1000 × 700.
    FullScreenFloatingControls& show(QList<FullScreenControlAction> actions, bool turned = false)
    {
        m_pane.resize(1000, 700);
        // The pane is the parent and owns the overlay; a test that calls show() again deletes the
        // earlier overlay first, or both would lie in the pane.
        m_controls = new FullScreenFloatingControls(std::move(actions), turned, &m_pane);
        m_controls->setGeometry(m_pane.rect());
        m_pane.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_pane));
        return *m_controls;
    }

    // The event goes straight to the overlay whatever lies under the point, so hit testing needs
    // its own test with childAt().
    void tap(const QPointF& point) { QTest::mouseClick(m_controls, Qt::LeftButton, {}, point.toPoint()); }

    // A drag of several small moves; the last moves are quick, like a flick.
    void drag(const QPointF& from, const QPointF& to, int steps = 10)
    {
        // Each move waits 5 ms, so ten steps take some 50 ms and give the overlay a speed to
        // predict from. The last step lands exactly on the end point, and the release repeats it.
        QTest::mousePress(m_controls, Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= steps; ++step)
            QTest::mouseMove(m_controls, (from + (to - from) * step / steps).toPoint(), 5);
        QTest::mouseRelease(m_controls, Qt::LeftButton, {}, to.toPoint(), 5);
    }

    // Follows the reported target rect, so the point stays right after the handle has changed its
    // corner.
    QPointF handleCentre() const { return m_controls->targetControlRectOnScreen().center(); }

    QWidget m_pane;
    FullScreenFloatingControls* m_controls = nullptr;
    QStringList m_performed;
};

TEST_F(FloatingControlsTest, OneActionIsPerformedAtOnceAndNeverExpands)
{
    auto& controls = show({action(QStringLiteral("exit"))});
    EXPECT_EQ(controls.handleSymbol(), QStringLiteral("rotate.right"));
    EXPECT_EQ(controls.handleAccessibilityLabel(), QStringLiteral("exit label"));
    EXPECT_EQ(handleCentre(), QPointF(962, 38)) << "starts in the top-trailing corner";
    tap(handleCentre());
    EXPECT_EQ(m_performed, QStringList{QStringLiteral("exit")});
    EXPECT_FALSE(controls.isExpanded());
}

TEST_F(FloatingControlsTest, NoActionsShowEllipsisAndATapDoesNothing)
{
    auto& controls = show({});
    EXPECT_EQ(controls.handleSymbol(), QStringLiteral("ellipsis"));
    EXPECT_TRUE(controls.handleAccessibilityLabel().isEmpty());
    tap(handleCentre());
    EXPECT_FALSE(controls.isExpanded());
    EXPECT_TRUE(m_performed.isEmpty());
}

TEST_F(FloatingControlsTest, ManyActionsExpandAndAnActionCollapsesBeforeItRuns)
{
    auto& controls = show({action(QStringLiteral("rotate")), action(QStringLiteral("exit")), action(QStringLiteral("share"))});
    EXPECT_EQ(controls.handleAccessibilityLabel(), QStringLiteral("Full screen controls"));
    tap(handleCentre());
    ASSERT_TRUE(controls.isExpanded());
    // The centre (850, 60) less half of 268 × 88 puts the top left at (716, 16).
    EXPECT_EQ(controls.targetControlRectOnScreen(), QRectF(850 - 134, 60 - 44, 268, 88));

    // Dragging the open panel does nothing.
    drag(controls.targetControlRectOnScreen().center(), QPointF(100, 600));
    EXPECT_TRUE(controls.isExpanded());
    EXPECT_EQ(controls.corner(), Corner::topTrailing);

    m_performed.clear();
    // Starts false, so the check below also fails if the action never runs.
    bool collapsedWhenPerformed = false;
    delete m_controls;
    auto& recording = show({action(QStringLiteral("rotate")),
                            {QStringLiteral("exit"), QStringLiteral("Exit"), QStringLiteral("xmark"), QStringLiteral("Exit"),
                             [&] {
                                 // Reads m_controls and not the reference being initialised by
                                 // this very call; show() has set the pointer long before a tap
                                 // can run the action.
                                 collapsedWhenPerformed = !m_controls->isExpanded();
                                 m_performed.append(QStringLiteral("exit"));
                             }}});
    recording.handleTapped();
    ASSERT_TRUE(recording.isExpanded());
    tap(recording.actionRectOnScreen(1).center());
    EXPECT_EQ(m_performed, QStringList{QStringLiteral("exit")});
    EXPECT_TRUE(collapsedWhenPerformed);
    EXPECT_FALSE(recording.isExpanded());

    tap(handleCentre());
    ASSERT_TRUE(recording.isExpanded());
    // (300, 400) lies outside the open panel; the tap is used up by collapsing, so the count of
    // performed actions stays at 1.
    tap(QPointF(300, 400));
    EXPECT_FALSE(recording.isExpanded()) << "a tap outside collapses";
    EXPECT_EQ(m_performed.size(), 1);
}

TEST_F(FloatingControlsTest, AFlickSettlesInTheCornerItPointsTo)
{
    auto& controls = show({action(QStringLiteral("exit"))});
    // Stops before the middle lines, but quickly.
    drag(handleCentre(), QPointF(600, 300));
    // The release at (600, 300) is right of 500 and above 350, which by position alone is still
    // top-trailing. Only the predicted end point can give the opposite corner.
    EXPECT_EQ(controls.corner(), Corner::bottomLeading);
    EXPECT_FALSE(controls.dragTranslation().has_value());
    EXPECT_TRUE(m_performed.isEmpty()) << "a drag is not a tap";

    // A move shorter than 4 points is a tap.
    const QPointF centre = handleCentre();
    // (2, 2) is about 2.8 points long, under the limit of 4, so the action runs and the corner
    // stays.
    drag(centre, centre + QPointF(2, 2), 2);
    EXPECT_EQ(m_performed.size(), 1);
    EXPECT_EQ(controls.corner(), Corner::bottomLeading);
}

TEST_F(FloatingControlsTest, ClicksBesideTheCollapsedHandleReachTheContentBeneath)
{
    show({action(QStringLiteral("exit"))});
    EXPECT_EQ(m_pane.childAt(QPoint(962, 38)), m_controls);
    // The overlay's geometry covers this point too, yet no child is found there.
    EXPECT_EQ(m_pane.childAt(QPoint(500, 350)), nullptr);
}

TEST_F(FloatingControlsTest, QuarterTurnedControlsRestInTheTurnedCorner)
{
    auto& controls = show({action(QStringLiteral("exit"))}, true);
    // The turned box is 700 × 1000; its top-trailing corner lands at the
    // bottom-right of the pane once turned a quarter clockwise.
    EXPECT_EQ(handleCentre(), QPointF(962, 662));
    controls.dragChanged(QPointF(0, 50));
    // The translation is kept in the box's own axes: down on the screen is along x in the box.
    EXPECT_EQ(controls.dragTranslation(), QPointF(50, 0));
}

TEST(FullScreenSidebarButton, AClickRunsItsAction)
{
    int shown = 0;
    FullScreenSidebarButton button([&] { ++shown; });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    EXPECT_EQ(button.size(), QSize(44, 44));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Show Sidebar"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace vosk
