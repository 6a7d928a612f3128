#include "Core/Workspace/WorkspaceLifecycle.h"

#include "Core/ChatSession/LastOpenChatStore.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/Projects/ProjectRoadmapModel.h"
#include "Core/Simulators/SimulatorManager.h"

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
    std::unique_ptr<WorkspaceLifecycle> screen(const QString& chatID, std::optional<QString> projectID = std::nullopt)
    {
        WorkspaceLifecycle::Services services{&simulator, &unread, &notifications, &lastOpenChats, store.get(),
                                              {[this](const QString& chatID) { waitingPosts.append(chatID); }}};
        WorkspaceLifecycle::Hooks hooks;
        hooks.leaveSimulator = [this] { ++simulatorsLeft; };
        hooks.markChatAway = [this](const QString& chatID) { chatsAway.append(chatID); };
        return std::make_unique<WorkspaceLifecycle>(chatID, std::move(projectID), std::move(services), std::move(hooks));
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
    int simulatorsLeft = 0;
};

TEST_F(WorkspaceLifecycleTests, EachScreenCountsInTheChatsManagerAndTheProjectRemembersTheChatShown)
{
    const QString projectID = garden()->id();
    auto first = screen(gardenChat, projectID);
    auto second = screen(gardenChat, projectID);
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
    first->setShowsSimulator(true);
    first->setShowsSimulator(true);
    second->setShowsSimulator(true);
    EXPECT_EQ(simulator.simulatorScreenCount(), 2) << "each screen counts once";

    first->disappear();
    EXPECT_EQ(simulator.simulatorScreenCount(), 1);
    EXPECT_FALSE(first->countsAsSimulatorScreen());
    EXPECT_EQ(simulatorsLeft, 1);
    EXPECT_TRUE(chatsAway.isEmpty()) << "the other window still shows the simulator";

    second->disappear();
    EXPECT_EQ(simulator.simulatorScreenCount(), 0);
    EXPECT_EQ(chatsAway, QStringList{looseChat});
    EXPECT_EQ(simulatorsLeft, 2);
}

TEST_F(WorkspaceLifecycleTests, HidingTheSimulatorTakesTheScreensCountBackAndAGoneScreenLeavesNoRequest)
{
    auto shown = screen(looseChat);
    shown->appear();
    shown->setShowsSimulator(true);
    shown->setShowsSimulator(false);
    EXPECT_EQ(simulator.simulatorScreenCount(), 0);
    simulator.setOpenRequest(SimulatorSessionStore::SimulatorRunTarget{});
    shown->disappear();
    EXPECT_FALSE(simulator.openRequest());
    EXPECT_EQ(simulatorsLeft, 0) << "no simulator was shown when the screen went";
    EXPECT_TRUE(chatsAway.isEmpty());
}

TEST_F(WorkspaceLifecycleTests, GoingToTheBackgroundEndsAStreamAndStopsAStartButLeavesOtherPhases)
{
    struct Case {
        SimulatorPhase before;
        SimulatorPhase after;
    };
    const std::vector<Case> cases{
        {SimulatorPhase::streaming, SimulatorPhase::idle}, {SimulatorPhase::resuming, SimulatorPhase::idle},
        {SimulatorPhase::creating, SimulatorPhase::stopped}, {SimulatorPhase::paused, SimulatorPhase::paused},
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
