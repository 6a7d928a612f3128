/*
 * Checks how a plain snapshot of a workspace becomes the commands a chat offers, with no widget or
 * window involved. Each test alters the snapshot, passes it to make with steps that only write
 * their name into a list, runs the resulting actions and compares the list. The order of the names
 * therefore shows which step ran and when. Tests that loop over cases clear the list before each
 * one.
 */
#include "Screens/Workspace/WorkspaceCommandActions.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace vosk::workspace_command_actions_tests {
namespace {

using WorkspaceCommandActions::Snapshot;
using WorkspaceCommandActions::Steps;

class WorkspaceCommandActionsTests : public ::testing::Test {
protected:
    // The steps capture the fixture and append to its list, so actions made from them can only be
    // run while the fixture lives.
    Steps steps()
    {
        Steps steps;
        steps.runRepository = [this](const ScopedRepository& repository) { calls.append("run " + repository.key); };
        steps.pause = [this] { calls.append("pause"); };
        steps.showChat = [this] { calls.append("chat"); };
        steps.showFiles = [this] { calls.append("files"); };
        steps.closeSimulator = [this] { calls.append("close simulator"); };
        steps.hideBrowser = [this] { calls.append("hide browser"); };
        steps.showBrowser = [this] { calls.append("show browser"); };
        return steps;
    }
    // A project chat with two reached repositories and none runnable; what is not set here keeps
    // the snapshot's own defaults.
    static Snapshot projectChat()
    {
        Snapshot snapshot;
        snapshot.sceneID = QStringLiteral("scene-1");
        snapshot.chatID = QStringLiteral("chat-1");
        snapshot.hasProject = true;
        snapshot.reached = {root, web};
        return snapshot;
    }

    // Static because the static projectChat reads them, and inline so that they can be defined
    // inside the class.
    static inline const ScopedRepository root{".", "/p/Shop", "/p/Shop", "."};
    static inline const ScopedRepository web{"web", "/p/Shop/web", "/p/Shop", "web"};
    QStringList calls;
};

bool typedWeb(const ScopedRepository& repository)
{
    return repository.key == u"web";
}

TEST_F(WorkspaceCommandActionsTests, RunTargetsAreTheTypedRepositoriesElseAllReachedOnesEachRunningItsOwn)
{
    Snapshot untyped = projectChat();
    ChatCommandActions actions = WorkspaceCommandActions::make(untyped, steps(), [](const ScopedRepository&) { return false; });
    ASSERT_EQ(actions.runTargets.size(), 2);
    EXPECT_EQ(actions.runTargets[0].id, ".");
    // With nothing typed, both reached repositories are offered and their titles end in an
    // ellipsis (0x2026). The root is titled Shop, after its folder, though its key is only a dot.
    EXPECT_EQ(actions.runTargets[0].title, QString("Shop") + QChar(0x2026));
    EXPECT_EQ(actions.runTargets[1].title, QString("web") + QChar(0x2026));
    actions.runTargets[1].run();
    EXPECT_EQ(calls, QStringList{"run web"});

    Snapshot typed = projectChat();
    // One runnable repository replaces the two reached ones, and its title loses the ellipsis.
    typed.runnable = {web};
    actions = WorkspaceCommandActions::make(typed, steps(), typedWeb);
    ASSERT_EQ(actions.runTargets.size(), 1);
    EXPECT_EQ(actions.runTargets[0].title, "web");
    EXPECT_EQ(actions.sceneID, QString("scene-1"));
    EXPECT_EQ(actions.chatID, "chat-1");
}

TEST_F(WorkspaceCommandActionsTests, PauseOnlyWhileTheTurnRunsAndThePanesOnlyForAProject)
{
    struct Case {
        const char* name;
        bool isProcessing;
        bool hasProject;
        QStringList calls;
    };
    const std::vector<Case> cases{
        {"idle project chat", false, true, {"chat", "files"}},
        {"working project chat", true, true, {"pause", "chat", "files"}},
        {"working lone chat", true, false, {"pause"}},
        {"idle lone chat", false, false, {}},
    };
    for (const Case& row : cases) {
        Snapshot snapshot = projectChat();
        snapshot.isProcessing = row.isProcessing;
        snapshot.hasProject = row.hasProject;
        calls.clear();
        const ChatCommandActions actions = WorkspaceCommandActions::make(snapshot, steps(), typedWeb);
        EXPECT_EQ(actions.canRun, !row.isProcessing) << row.name;
        // This list fixes the order of the log: pause, chat, files. An action that is not offered
        // tests false and is skipped, so a working lone chat leaves just "pause".
        for (const auto& action : {actions.pause, actions.showChat, actions.showFiles}) {
            if (action)
                action();
        }
        EXPECT_EQ(calls, row.calls) << row.name;
    }
}

TEST_F(WorkspaceCommandActionsTests, TheRuntimeToggleClosesTheSimulatorFirstThenHidesOrShowsTheBrowser)
{
    struct Case {
        bool showsSimulator;
        bool isBrowserPresented;
        QString title;
        QString call;
    };
    // In the first row both are showing and the simulator wins: the title and the step both
    // concern it, and the browser is left alone.
    const std::vector<Case> cases{
        {true, true, "Hide Simulator", "close simulator"},
        {false, true, "Hide Browser", "hide browser"},
        {false, false, "Show Browser", "show browser"},
    };
    for (const Case& row : cases) {
        Snapshot snapshot = projectChat();
        snapshot.showsSimulator = row.showsSimulator;
        snapshot.isBrowserPresented = row.isBrowserPresented;
        calls.clear();
        const ChatCommandActions actions = WorkspaceCommandActions::make(snapshot, steps(), typedWeb);
        EXPECT_EQ(actions.runtimeTitle, row.title);
        ASSERT_TRUE(actions.toggleRuntime);
        actions.toggleRuntime();
        EXPECT_EQ(calls, QStringList{row.call});
    }
}

} // namespace
} // namespace vosk::workspace_command_actions_tests
