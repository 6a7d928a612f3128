#include "Core/Workspace/WorkspaceLifecycle.h"

#include "Core/ChatSession/LastOpenChatStore.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Workspace/WorkspaceState.h"

#include "Support/AccessRequestStoreFixture.h"
#include "Support/RoadmapFiles.h"

#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk::workspace_lifecycle_tests {
namespace {

// Two windows may show one chat: each workspace has a lifecycle of its own
// over the same stores, as the app's windows share them.
class WorkspaceLifecycleTests : public testing::AccessRequestStoreFixture {
protected:
    ~WorkspaceLifecycleTests() override
    {
        for (const auto& state : states)
            ThreadScreens::remove(state->chatID());
    }

    // A workspace's state and lifecycle for the chat; the chat's project is
    // the workspace's when the chat has one.
    std::unique_ptr<WorkspaceLifecycle> screen(const QString& chatID)
    {
        WorkspaceInputs inputs;
        inputs.chat = duzudevi::ChatStore::shared().model(chatID);
        if (const std::optional<QString> projectID = inputs.chat->projectID())
            inputs.project = projects->project(*projectID);
        WorkspaceStart start;
        start.chatHasBrowserPage = [](const QString&) { return false; };
        states.push_back(std::make_unique<WorkspaceState>(std::move(inputs), std::move(start)));
        WorkspaceLifecycle::Services services{&simulator, &unread, &notifications, &lastOpenChats, store.get(),
                                              {[this](const QString& chatID) { waitingPosts.append(chatID); }}};
        WorkspaceLifecycle::Hooks hooks;
        hooks.markChatAway = [this](const QString& chatID) { chatsAway.append(chatID); };
        return std::make_unique<WorkspaceLifecycle>(*states.back(), std::move(services), std::move(hooks));
    }
    WorkspaceState& stateOf(int index) { return *states.at(size_t(index)); }
    static void showSimulator(WorkspaceState& state, bool shows)
    {
        state.setShowSimulator(shows);
        QCoreApplication::processEvents();
    }
    qsizetype accessPosts(const QString& chatID) const
    {
        return desktop->postedAs(QStringLiteral("tarnwick.access.") + chatID).size();
    }

    testsupport::ScopedUserDefaults defaults;
    SimulatorManager simulator;
    UnreadChatsStore unread{{&notifications, nullptr, &sessions}};
    LastOpenChatStore lastOpenChats;
    QStringList waitingPosts;
    QStringList chatsAway;
    std::vector<std::unique_ptr<WorkspaceState>> states;
};

TEST_F(WorkspaceLifecycleTests, EachScreenCountsInTheChatsManagerAndTheProjectRemembersTheChatShown)
{
    const QString projectID = garden()->id();
    auto first = screen(gardenChat);
    auto second = screen(gardenChat);
    first->appear();
    first->appear();
    second->appear();
    EXPECT_EQ(simulator.chatScreenCount(), 2) << "a second appearance of one screen counts once";
    EXPECT_TRUE(notifications.chatsOnScreen().contains(gardenChat));
    EXPECT_EQ(lastOpenChats.lastChat(projectID), gardenChat);
    EXPECT_EQ(LastOpenChatStore().lastChat(projectID), gardenChat) << "the visit was persisted";

    first.reset();
    EXPECT_EQ(simulator.chatScreenCount(), 1) << "a screen that goes takes its count back";
    second->disappear();
    second->disappear();
    EXPECT_EQ(simulator.chatScreenCount(), 0);
    EXPECT_FALSE(notifications.chatsOnScreen().contains(gardenChat));
    EXPECT_EQ(lastOpenChats.lastChat(projectID), gardenChat) << "left just now, so it opens again";
}

TEST_F(WorkspaceLifecycleTests, AppearingTakesBackTheChatsDeliveredNotifications)
{
    appState.setActive(false);
    ask(looseChat, folderWrite());
    settle();
    ASSERT_EQ(accessPosts(looseChat), 1);
    auto shown = screen(looseChat);
    shown->appear();
    EXPECT_TRUE(desktop->removed.contains(QStringLiteral("tarnwick.access.") + looseChat));
}

TEST_F(WorkspaceLifecycleTests, WhatWaitsInTheChatIsPostedOnlyWhenItsLastScreenGoes)
{
    appState.setActive(false);
    ask(looseChat, folderWrite());
    settle();
    const qsizetype postsBefore = accessPosts(looseChat);
    auto first = screen(looseChat);
    auto second = screen(looseChat);
    first->appear();
    second->appear();

    first->disappear();
    settle();
    EXPECT_EQ(accessPosts(looseChat), postsBefore) << "another window still shows the chat";
    EXPECT_TRUE(waitingPosts.isEmpty());

    second->disappear();
    settle();
    EXPECT_EQ(accessPosts(looseChat), postsBefore + 1);
    EXPECT_EQ(waitingPosts, QStringList{looseChat});
}

TEST_F(WorkspaceLifecycleTests, AChangedProjectRecordsTheVisitUnderTheNewProject)
{
    auto shown = screen(looseChat);
    shown->appear();
    shown->setProjectID(QStringLiteral("project-later"));
    EXPECT_EQ(lastOpenChats.lastChat(QStringLiteral("project-later")), looseChat);
    EXPECT_EQ(LastOpenChatStore().lastChat(QStringLiteral("project-later")), looseChat);
}

TEST_F(WorkspaceLifecycleTests, TheChatIsAwayOnlyWhenNoOtherScreenStillShowsItsSimulator)
{
    auto first = screen(looseChat);
    auto second = screen(looseChat);
    first->appear();
    second->appear();
    stateOf(0).setRuntimeOpenedAt(duzudevi::Date::fromSecondsSinceReference(800000000));
    showSimulator(stateOf(0), true);
    showSimulator(stateOf(0), true);
    showSimulator(stateOf(1), true);
    EXPECT_EQ(simulator.simulatorScreenCount(), 2) << "each screen counts once";
    EXPECT_TRUE(stateOf(0).countsAsSimulatorScreen());

    first->disappear();
    EXPECT_EQ(simulator.simulatorScreenCount(), 1);
    EXPECT_FALSE(stateOf(0).countsAsSimulatorScreen());
    EXPECT_FALSE(stateOf(0).showSimulator()) << "the simulator goes with the screen";
    EXPECT_FALSE(stateOf(0).runtimeOpenedAt());
    EXPECT_TRUE(chatsAway.isEmpty()) << "the other window still shows the simulator";

    second->disappear();
    EXPECT_EQ(simulator.simulatorScreenCount(), 0);
    EXPECT_EQ(chatsAway, QStringList{looseChat});
    QCoreApplication::processEvents();
    EXPECT_EQ(simulator.simulatorScreenCount(), 0) << "the states' later change counts nothing again";
}

TEST_F(WorkspaceLifecycleTests, HidingTheSimulatorTakesTheScreensCountBackAndAGoneScreenLeavesNoRequest)
{
    auto shown = screen(looseChat);
    shown->appear();
    showSimulator(stateOf(0), true);
    showSimulator(stateOf(0), false);
    EXPECT_EQ(simulator.simulatorScreenCount(), 0);
    simulator.setOpenRequest(SimulatorSessionStore::SimulatorRunTarget{});
    shown->disappear();
    EXPECT_FALSE(simulator.openRequest());
    EXPECT_TRUE(chatsAway.isEmpty()) << "no simulator was shown when the screen went";
}

TEST_F(WorkspaceLifecycleTests, GoingToTheBackgroundPausesAStreamAndStopsAStartButLeavesOtherPhases)
{
    struct Case {
        SimulatorPhase before;
        SimulatorPhase after;
    };
    const std::vector<Case> cases{
        {SimulatorPhase::streaming, SimulatorPhase::paused}, {SimulatorPhase::resuming, SimulatorPhase::paused},
        {SimulatorPhase::creating, SimulatorPhase::idle}, {SimulatorPhase::paused, SimulatorPhase::paused},
        {SimulatorPhase::idle, SimulatorPhase::idle},        {SimulatorPhase::stopped, SimulatorPhase::stopped},
        {SimulatorPhase::error, SimulatorPhase::error},
    };
    auto shown = screen(looseChat);
    for (const Case& row : cases) {
        simulator.setPhase(row.before);
        shown->enteredBackground();
        EXPECT_EQ(simulator.phase(), row.after) << int(row.before);
    }
}

TEST_F(WorkspaceLifecycleTests, TheRoadmapIsReadAgainWhenATurnEndsAndNotWhileItRuns)
{
    const QString folder = environment.projectFolder(QStringLiteral("Orchard"));
    auto roadmap = std::make_unique<ProjectRoadmapModel>(folder, false);
    const auto idle = [&roadmap] {
        QCoreApplication::processEvents();
        return testsupport::waitUntil([&roadmap] { return !roadmap->isReloading(); });
    };
    ASSERT_TRUE(idle());
    tests::writeProjectRoadmap(folder, tests::roadmapOf({tests::roadmapTicket(QStringLiteral("t1"), "Map")}));
    auto shown = screen(looseChat);
    shown->setRoadmap(roadmap.get());

    shown->chatProcessingChanged(true);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(roadmap->roadmap().items.empty()) << "a turn began: nothing to read yet";

    shown->chatProcessingChanged(false);
    ASSERT_TRUE(idle());
    ASSERT_EQ(roadmap->roadmap().items.size(), 1u);

    // The lifecycle holds the model weakly: one gone meanwhile is not touched.
    roadmap.reset();
    shown->chatProcessingChanged(false);
    QCoreApplication::processEvents();
}

} // namespace
} // namespace vosk::workspace_lifecycle_tests
