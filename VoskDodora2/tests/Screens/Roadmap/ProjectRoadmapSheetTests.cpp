/*
 * Checks how ProjectRoadmapSheet appears over a window: zooming out of the widget that
 * RoadmapZoomSource marked for the milestone, or at once. Each test sets the shared ReducedMotion
 * switch before it opens the sheet, because the choice between the two is made on opening. The
 * zoom shows as a WindowZoomOverlay child of the sheet, which the tests look up and follow while
 * they advance the clock.
 */
#include "Screens/Roadmap/ProjectRoadmapSheet.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Screens/Roadmap/RoadmapZoomSource.h"
#include "Support/ManualAnimationClock.h"
#include "Support/RoadmapFiles.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/WindowZoomOverlay.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// A window with the bubble of a started milestone, marked as the place the
// roadmap opened for that milestone zooms out of.
class ProjectRoadmapSheetTest : public ::testing::Test {
protected:
    ProjectRoadmapSheetTest()
    {
        model.write(tests::roadmapOf({tests::roadmapTicket(QStringLiteral("t1"), QStringLiteral("Quarry map"))}));
        window.resize(800, 700);
        bubble = new QWidget(&window);
        bubble->setGeometry(500, 400, 240, 60);
        RoadmapZoomSource::mark(bubble, RoadmapZoomSource::itemSourceID(QStringLiteral("t1")));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~ProjectRoadmapSheetTest() override
    {
        // The switch is shared by the whole process, so the value read before the test is put
        // back. The sheet goes while the window it was presented on still exists; deleting a null
        // pointer is harmless if it is already gone.
        ReducedMotion::shared().setOn(wasReduced);
        delete sheet;
    }

    // Global coordinates are the common ground between the bubble's window and the sheet, which
    // maps the rectangle back into its own.
    QRect bubbleOnScreen() const { return {bubble->mapToGlobal(QPoint(0, 0)), bubble->size()}; }
    ProjectRoadmapSheet* open(const std::optional<QString>& itemID)
    {
        sheet = ProjectRoadmapSheet::present(&window, model, itemID, {});
        return sheet;
    }

    bool wasReduced = ReducedMotion::shared().isOn();
    ManualAnimationClock clock;
    ProjectRoadmapModel model{QString(), true};
    QWidget window;
    QWidget* bubble;
    QPointer<ProjectRoadmapSheet> sheet;
};

} // namespace

TEST_F(ProjectRoadmapSheetTest, OpensZoomingAndFadingOutOfTheBubbleItWasOpenedFrom)
{
    ReducedMotion::shared().setOn(false);
    open(QStringLiteral("t1"));
    const QSize full(ProjectRoadmapSheet::pageWidth, int(window.height() * ProjectRoadmapSheet::detent));
    EXPECT_EQ(sheet->size(), full) << "the window stands where it ends";
    auto* zoom = sheet->findChild<WindowZoomOverlay*>();
    ASSERT_NE(zoom, nullptr);
    // No time passes, so this is the starting state: the overlay covers the bubble exactly and the
    // sheet is still transparent.
    clock.advance(0ms);
    EXPECT_EQ(zoom->currentRect(), QRect(sheet->mapFromGlobal(bubbleOnScreen().topLeft()), bubble->size()));
    EXPECT_EQ(sheet->windowOpacity(), 0);

    clock.advance(125ms);
    EXPECT_GT(zoom->currentRect().width(), bubble->width());
    EXPECT_LT(zoom->currentRect().width(), sheet->width());
    EXPECT_GT(sheet->windowOpacity(), 0);
    EXPECT_LT(sheet->windowOpacity(), 1);

    // 275 ms in all, by which the zoom has ended. An overlay removed with deleteLater stays a
    // findable child until its deferred deletion is delivered, and no event loop runs here to do
    // that.
    clock.advance(150ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet->findChild<WindowZoomOverlay*>(), nullptr);
    EXPECT_EQ(sheet->windowOpacity(), 1);
}

TEST_F(ProjectRoadmapSheetTest, OpensAtOnceUnderReducedMotionOrWithoutASource)
{
    ReducedMotion::shared().setOn(true);
    open(QStringLiteral("t1"));
    EXPECT_EQ(sheet->findChild<WindowZoomOverlay*>(), nullptr);
    EXPECT_EQ(sheet->windowOpacity(), 1);
    delete sheet;

    // Motion is allowed again, so the missing source alone accounts for the absent overlay.
    ReducedMotion::shared().setOn(false);
    open(std::nullopt);
    EXPECT_EQ(sheet->findChild<WindowZoomOverlay*>(), nullptr)
        << "the workspace's roadmap, its source, is not on this window";
    EXPECT_EQ(sheet->windowOpacity(), 1);
}

} // namespace vosk::testing
