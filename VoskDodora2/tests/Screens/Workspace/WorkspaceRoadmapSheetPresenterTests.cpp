/*
 * Runs the roadmap sheet against real workspace state, with a project folder on disk and a counter
 * in place of analytics. Opening goes through WorkspaceRoadmap, which sets the state; the
 * presenter then shows or removes the sheet to match, and dismissing the sheet writes back to the
 * state. Both ways of closing must end the visit with one viewed event. Work is spread over the
 * event loop and a background reload, so the tests settle between steps.
 */
#include "Screens/Workspace/WorkspaceRoadmapSheetPresenter.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Workspace/RoadmapViewings.h"
#include "Core/Workspace/WorkspaceColumns.h"
#include "Core/Workspace/WorkspaceRoadmap.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Roadmap/ProjectRoadmapSheet.h"
#include "Screens/Roadmap/ProjectRoadmapView.h"
#include "Screens/Roadmap/RoadmapStatusBar.h"
#include "Screens/Roadmap/RoadmapStepChicklet.h"
#include "Screens/Workspace/WorkspaceRoadmapViews.h"
#include "Support/RoadmapFiles.h"
#include "Support/RoadmapProjects.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_roadmap_sheet_presenter_tests {
namespace {

using tests::roadmapOf;
using tests::roadmapTicket;

// The members refer to one another, so their order matters: each is built after those it is given
// and destroyed before them. The presenter comes last and therefore goes first, while the window,
// roadmap and state it uses still exist.
class WorkspaceRoadmapSheetPresenterTest : public ::testing::Test {
protected:
    WorkspaceRoadmapSheetPresenterTest()
    {
        tests::makeRoadmapApply(environment.temp, QStringLiteral("projects/Studio"));
        tests::writeProjectRoadmap(folder, roadmapOf({roadmapTicket("a1", "Map", RoadmapItemStatus::done),
                                                      roadmapTicket("b2", "Sound")}));
        // The model was built with the other members, before this body wrote the roadmap file, so
        // it has to read the folder again.
        model.reload();
        settle();
        window.resize(600, 800);
        window.show();
        // In a compact width, opening the roadmap asks for the sheet, which is what the presenter
        // acts on.
        state.setHorizontalSizeClass(WorkspaceSizeClass::compact);
    }
    ~WorkspaceRoadmapSheetPresenterTest() override
    {
        // Lets a running reload finish before the model is destroyed. The entry for this chat is
        // held outside the fixture, so it is removed by hand.
        settle();
        ThreadScreens::remove(chat->id());
    }

    // The first pass delivers events already queued, which may start a reload; the wait sees it
    // through; the second pass delivers what its end has queued, such as updates to the sheet.
    void settle()
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(testsupport::waitUntil([this] { return !model.isReloading(); }));
        QCoreApplication::processEvents();
    }
    WorkspaceInputs inputs()
    {
        WorkspaceInputs made;
        made.chat = chat;
        made.project = project;
        return made;
    }
    static WorkspaceStart start()
    {
        WorkspaceStart made;
        made.chatHasBrowserPage = [](const QString&) { return false; };
        return made;
    }
    int viewedCount() const { return viewed; }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedChatSessions sessions;
    QString folder = environment.temp.filePath(QStringLiteral("projects/Studio"));
    std::shared_ptr<duzudevi::ProjectModel> project = std::make_shared<duzudevi::ProjectModel>(QStringLiteral("Studio"), folder);
    std::shared_ptr<duzudevi::ChatModel> chat = sessions.chats().createThread(std::nullopt, QStringLiteral("Roses"));
    ChatViewModel chatModel{chat};
    WorkspaceState state{inputs(), start()};
    ProjectRoadmapModel model{folder, false};
    int viewed = 0;
    // Counts just the roadmapViewed event and ignores the rest. Both the viewings and the roadmap
    // receive this capture, so a visit reported by each of them would count twice.
    WorkspaceCapture capture = [this](AnalyticsEvent event, const QVariantMap&) {
        if (event == AnalyticsEvent::roadmapViewed)
            ++viewed;
    };
    RoadmapViewings viewings{state, model, capture};
    WorkspaceColumns columns{state, viewings, {{}, [] {}, [](const QString&) { return true; }, {}}};
    WorkspaceRoadmap roadmap{state, chatModel, model, columns, viewings, capture, {}};
    QWidget window;
    WorkspaceRoadmapSheetPresenter presenter{state, roadmap, &window};
};

TEST_F(WorkspaceRoadmapSheetPresenterTest, TheSheetFollowsTheStateAndItsDismissalEndsTheVisitOnce)
{
    roadmap.openRoadmap(std::nullopt, QStringLiteral("status_bar"));
    settle();
    // A QPointer turns null when the sheet is deleted, so the test does not keep a dangling
    // pointer.
    QPointer<ProjectRoadmapSheet> sheet = presenter.sheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    // With the window 800 high, the sheet opens at 640 and may grow to 800.
    EXPECT_EQ(sheet->height(), int(window.height() * 0.8));
    EXPECT_EQ(sheet->maximumHeight(), window.height()) << "it may grow to the large detent";

    // From the sheet to the state: the user's dismissal must clear the flag and report the visit
    // one time, although both sides take part in the closing.
    sheet->reject();
    settle();
    EXPECT_FALSE(state.isRoadmapSheetPresented());
    EXPECT_EQ(viewedCount(), 1);
    EXPECT_FALSE(presenter.sheet());

    roadmap.openRoadmap(std::nullopt, QStringLiteral("status_bar"));
    settle();
    ASSERT_TRUE(presenter.sheet());
    // The other direction: the state is cleared first and the sheet must follow. The second visit
    // brings the count to 2.
    state.setRoadmapSheetPresented(false);
    settle();
    EXPECT_FALSE(presenter.sheet()) << "the sheet goes when the state stops asking";
    EXPECT_EQ(viewedCount(), 2);
}

TEST_F(WorkspaceRoadmapSheetPresenterTest, TheBarOpensTheRoadmapAndFollowsTheChat)
{
    std::unique_ptr<RoadmapStatusBar> bar(WorkspaceRoadmapViews::makeStatusBar(roadmap));
    EXPECT_FALSE(bar->state().hasFinishedItem);
    // The two tickets written by the fixture, the finished one included.
    EXPECT_EQ(bar->state().itemCount, 2);
    WorkspaceRoadmapViews::statusBarActions(roadmap).onOpen();
    settle();
    EXPECT_TRUE(state.isRoadmapSheetPresented());
    EXPECT_EQ(state.roadmapViewing()->source, QStringLiteral("status_bar"));

    // Set on the chat model after the bar was built, so the bar has to be listening for changes
    // rather than keeping what it read at the start.
    chatModel.setFinishedRoadmapItem(roadmapTicket("a1", "Map", RoadmapItemStatus::done));
    EXPECT_TRUE(bar->state().hasFinishedItem) << "a finished item reaches the bar without another build";
    EXPECT_EQ(bar->state().title, QStringLiteral("Finished: Map"));
}

} // namespace
} // namespace vosk::workspace_roadmap_sheet_presenter_tests
