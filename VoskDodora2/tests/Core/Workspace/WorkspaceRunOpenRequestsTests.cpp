/*
 * Checks how a workspace picks up requests to open a running page or a simulator. LocalRuns and
 * SimulatorManager each hold one open request; setting it reaches the listening workspaces, and
 * the one that takes it clears it first and then acts through its hooks. Page requests are matched
 * by chat id, while a simulator request names only its target. The tests never run the event loop,
 * so all of this has to happen within the setter call.
 */
#include "Core/Workspace/WorkspaceRunOpenRequests.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Simulators/SimulatorManager.h"

#include "Support/FakeWebPageEngine.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk::workspace_run_open_requests_tests {
namespace {

using SimulatorSessionStore::SimulatorRunTarget;

class WorkspaceRunOpenRequestsTests : public ::testing::Test {
protected:
    WorkspaceRunOpenRequestsTests()
    {
        // Replaces the web engine with a fake that records its loads. The session owns the engine;
        // the list keeps a bare pointer that is valid only as long as the session lives.
        browsers.setSessionMaker([this](WebPageViewport viewport, bool landscape) {
            auto engine = std::make_unique<testing::FakeWebPageEngine>();
            engines.push_back(engine.get());
            return std::make_unique<WebPageSession>(std::move(engine), viewport, landscape);
        });
    }

    // Stands for one window on a chat. Several can share the fixture's services, to which they
    // hold pointers, so each must be gone before the fixture is; the tests keep them as locals for
    // that reason.
    std::unique_ptr<WorkspaceRunOpenRequests> workspace(const QString& chatID)
    {
        WorkspaceRunOpenRequests::Hooks hooks;
        hooks.showWebPage = [this, chatID](RepoType type) { shownPages.push_back({chatID, type}); };
        hooks.resignFirstResponder = [this] { ++resignations; };
        hooks.startIOSRun = [this](const SimulatorRunTarget& target) { iosStarts.push_back(target); };
        return std::make_unique<WorkspaceRunOpenRequests>(chatID, WorkspaceRunOpenRequests::Services{&runs, &browsers, &simulator},
                                                          std::move(hooks));
    }

    // Each request gets a new id, so two requests for the same chat and address still differ.
    static RunOpenRequest request(const QString& chatID, RepoType type = RepoType::game)
    {
        return {QUuid::createUuid(), chatID, QUrl(QStringLiteral("http://127.0.0.1:5173/")), type};
    }

    tests::ScopedProjectsEnvironment environment;
    LocalRuns runs;
    BrowserSessions browsers;
    SimulatorManager simulator;
    std::vector<testing::FakeWebPageEngine*> engines;
    std::vector<std::pair<QString, RepoType>> shownPages;
    int resignations = 0;
    std::vector<SimulatorRunTarget> iosStarts;
};

// Two windows show the same chat and both hear of the request. Because it is cleared before it is
// acted on, the second window finds nothing left to take.
TEST_F(WorkspaceRunOpenRequestsTests, TheChatsWorkspaceTakesItsRunsPageOnceAndLoadsItInTheChatsBrowser)
{
    auto first = workspace(QStringLiteral("chat-1"));
    auto secondWindow = workspace(QStringLiteral("chat-1"));
    runs.setOpenRequest(request(QStringLiteral("chat-1")));

    EXPECT_FALSE(runs.openRequest()) << "cleared before it is acted on";
    ASSERT_EQ(shownPages.size(), 1u) << "exactly one window takes it";
    EXPECT_EQ(shownPages[0].second, RepoType::game);
    WebPageSession* page = browsers.session(QStringLiteral("chat-1"));
    ASSERT_TRUE(page);
    // One engine means that one session was made and that the page was loaded there, not once for
    // each window.
    ASSERT_EQ(engines.size(), 1u);
    EXPECT_EQ(engines[0]->loads, std::vector<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:5173/"))});
}

// A workspace must leave a foreign request in place, and must not make a browser session for its
// own chat either.
TEST_F(WorkspaceRunOpenRequestsTests, ARequestForAnotherChatStaysForThatChatsWorkspace)
{
    auto shown = workspace(QStringLiteral("chat-1"));
    const RunOpenRequest other = request(QStringLiteral("chat-2"));
    runs.setOpenRequest(other);
    EXPECT_EQ(runs.openRequest(), other);
    EXPECT_TRUE(shownPages.empty());
    EXPECT_FALSE(browsers.session(QStringLiteral("chat-1")));

    // Creating this workspace shows nothing for the request already waiting. Had it done so, the
    // first shown page below would be a game, the default type, and not the web app of the next
    // request.
    auto later = workspace(QStringLiteral("chat-2"));
    runs.setOpenRequest(request(QStringLiteral("chat-2"), RepoType::webApp));
    EXPECT_FALSE(runs.openRequest());
    ASSERT_EQ(shownPages.size(), 1u);
    EXPECT_EQ(shownPages[0], std::make_pair(QStringLiteral("chat-2"), RepoType::webApp));
}

TEST_F(WorkspaceRunOpenRequestsTests, ASimulatorRequestIsClearedThenStartsTheRunWithTheKeyboardAway)
{
    auto shown = workspace(QStringLiteral("chat-1"));
    SimulatorRunTarget target;
    target.repository = ScopedRepository{".", "/p/App", "/p/App", "."};
    simulator.setOpenRequest(target);
    EXPECT_FALSE(simulator.openRequest());
    EXPECT_EQ(resignations, 1);
    ASSERT_EQ(iosStarts.size(), 1u);
    EXPECT_EQ(iosStarts[0].repository.url, "/p/App");

    // The setter also runs when a request is cleared, so an empty value must not start a second
    // run.
    simulator.setOpenRequest(std::nullopt);
    EXPECT_EQ(iosStarts.size(), 1u) << "clearing is no request";
}

} // namespace
} // namespace vosk::workspace_run_open_requests_tests
