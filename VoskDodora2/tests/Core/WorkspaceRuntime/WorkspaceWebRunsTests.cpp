/*
 * Drives one chat's web runs from the start of a run, or a signed preview link, to what the
 * browser loads. The fixture replaces the outside services with lambdas that record their calls
 * and answer from its fields, so a test sets `outcome` or `now` first, acts, and then reads the
 * recorded loads, prompts and captures. Starts and previews finish through coroutines, so tests
 * wait for a visible effect before they check. The workspace state and the browser registry are
 * shared with the object under test, which lets a test prepare or inspect them directly.
 */
#include "Core/WorkspaceRuntime/WorkspaceWebRuns.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "Storage/ChatModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace vosk::workspace_web_runs_tests {
namespace {

using duzudevi::Date;
using testsupport::waitUntil;

// Taking the outcome by value gives the coroutine its own copy, so a later change to the fixture's
// field cannot alter a run already started.
QCoro::Task<RunOutcome> settledRun(RunOutcome outcome)
{
    co_return outcome;
}

QCoro::Task<QUrl> withToken(QUrl url)
{
    url.setQuery(QStringLiteral("token=s3cret"));
    co_return url;
}

const QUrl runPage(QStringLiteral("http://127.0.0.1:5173/"));
const QUrl previewLink(QStringLiteral("https://garden.preview.example/"));

// One workspace's web runs over its own state, a browser registry on the
// fake engine and a run start that ends as the test says.
class WorkspaceWebRunsTest : public ::testing::Test {
protected:
    WorkspaceWebRunsTest()
    {
        chat = sessions.chats().createThread(std::nullopt, QStringLiteral("Roses"));
        WorkspaceInputs inputs;
        inputs.chat = chat;
        WorkspaceStart start;
        start.chatHasBrowserPage = [this](const QString& chatID) { return browsers.session(chatID) != nullptr; };
        state = std::make_unique<WorkspaceState>(std::move(inputs), std::move(start));
        browsers.setSessionMaker([this](WebPageViewport viewport, bool landscape) {
            // The raw pointer is noted before ownership moves into the session, since the engine
            // can only be reached through `engines` afterwards.
            auto engine = std::make_unique<testing::FakeWebPageEngine>();
            engines.push_back(engine.get());
            return std::make_unique<WebPageSession>(std::move(engine), viewport, landscape);
        });
        WorkspaceWebRuns::Services services;
        // `outcome` is read when the run starts, so a test must set it before calling startWebRun.
        services.startRun = [this](ScopedRepository repository, QString) {
            startedRuns.push_back(repository);
            return settledRun(outcome);
        };
        services.runs = &runs;
        services.browsers = &browsers;
        services.pageToOpen = [](QUrl url, QString) { return withToken(url); };
        services.capture = [this](AnalyticsEvent event, const QVariantMap&) { captures.push_back(event); };
        services.now = [this] { return now; };
        services.sendRunRequest = [this](const QString& prompt) { prompts.append(prompt); };
        WorkspaceWebRuns::Hooks hooks;
        hooks.hideSimulator = [this] { ++simulatorHides; };
        // Only the flag is set here, so isBrowserOverlayPresented tells a test whether the browser
        // was brought forward.
        hooks.presentBrowser = [this] { state->setBrowserOverlayPresented(true); };
        webRuns = std::make_unique<WorkspaceWebRuns>(*state, std::move(services), std::move(hooks));
    }

    // This body runs before the members are destroyed, so the chat can still give its id.
    ~WorkspaceWebRunsTest() override { ThreadScreens::remove(chat->id()); }

    WebRunTarget target(RepoType type = RepoType::webApp) const
    {
        return {{QStringLiteral("."), environment.projectFolder(QStringLiteral("garden")), environment.projectFolder(QStringLiteral("garden")),
                 QStringLiteral(".")},
                type};
    }
    WebPageSession* page() const { return browsers.session(chat->id()); }
    // Reads the first engine made, which its session owns; do not call it once that session may be
    // gone. Before any session exists it gives an empty list.
    std::vector<QUrl> loads() const { return engines.empty() ? std::vector<QUrl>{} : engines.front()->loads; }
    int opened() const { return int(std::count(captures.begin(), captures.end(), AnalyticsEvent::simulatorOpened)); }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedChatSessions sessions;
    std::shared_ptr<duzudevi::ChatModel> chat;
    std::unique_ptr<WorkspaceState> state;
    LocalRuns runs;
    BrowserSessions browsers;
    std::vector<testing::FakeWebPageEngine*> engines;
    RunOutcome outcome{RunUp{runPage, QStringLiteral("vite"), false, false, {}}};
    std::vector<ScopedRepository> startedRuns;
    std::vector<AnalyticsEvent> captures;
    Date now = Date::fromSecondsSinceReference(500);
    QStringList prompts;
    int simulatorHides = 0;
    // Declared last so that it is destroyed first, while the state, runs and browsers it was given
    // still exist.
    std::unique_ptr<WorkspaceWebRuns> webRuns;
};

TEST_F(WorkspaceWebRunsTest, ARunThatIsUpOpensItsPageInTheChatsBrowserAndBringsItForward)
{
    webRuns->startWebRun(target());
    ASSERT_TRUE(waitUntil([&] { return page() != nullptr; }));

    ASSERT_EQ(startedRuns.size(), 1u);
    // The address is the run's own, without the token query, so a local page does not go through
    // `pageToOpen`.
    EXPECT_EQ(loads(), std::vector<QUrl>{runPage});
    EXPECT_TRUE(state->isBrowserOverlayPresented());
    EXPECT_EQ(simulatorHides, 1) << "a page and a simulator never show at once";
    EXPECT_EQ(opened(), 1);
    EXPECT_EQ(state->runtimeOpenedAt(), now);
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(WorkspaceWebRunsTest, ARunUpAtAnAddressElsewhereOpensNothing)
{
    outcome = RunOutcome{RunUp{QUrl(QStringLiteral("https://example.com/")), QStringLiteral("vite"), false, false, {}}};
    webRuns->startWebRun(target());
    // An absence cannot be waited for. The test waits until the run has started, then turns the
    // event loop five times so that a wrongly opened page would have a chance to appear.
    ASSERT_TRUE(waitUntil([&] { return !startedRuns.empty(); }));
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(page(), nullptr);
    EXPECT_TRUE(loads().empty());
}

TEST_F(WorkspaceWebRunsTest, OpeningAPageOverAPresentedBrowserKeepsTheEarlierOpening)
{
    state->setBrowserOverlayPresented(true);
    // The earlier time, 100, differs from the fixture's clock at 500, so an overwritten opening
    // time would show.
    state->setRuntimeOpenedAt(Date::fromSecondsSinceReference(100));
    webRuns->showWebPage(RepoType::game);
    EXPECT_EQ(opened(), 0);
    EXPECT_EQ(state->runtimeOpenedAt(), Date::fromSecondsSinceReference(100));
    ASSERT_NE(page(), nullptr) << "the browser opens for the run";
}

TEST_F(WorkspaceWebRunsTest, WithNothingToStartTheAgentIsAskedAndThePageWaitsForIt)
{
    outcome = RunOutcome{RunOutcome::NeedsCommand{}};
    webRuns->startWebRun(target());
    ASSERT_TRUE(waitUntil([&] { return !prompts.isEmpty(); }));

    EXPECT_EQ(prompts, QStringList{QStringLiteral(
                           "Run .. Nothing says how to start it yet, so work that out, write it to .tarnwick/launch.json"
                           " and start it with run_app. Fix only what stops it from starting, and stop as soon as it is up.")});
    // The run is remembered under the chat's id by its key, so a later start of the same
    // repository can be matched to this chat.
    EXPECT_EQ(runs.waitingToOpen().at(chat->id()), LocalRuns::runKey(target().repository));
    EXPECT_EQ(page(), nullptr);
    EXPECT_FALSE(state->isBrowserOverlayPresented());
}

TEST_F(WorkspaceWebRunsTest, RefusedFailedAndStoppedRunsShowNothing)
{
    const std::vector<RunOutcome> outcomes{RunOutcome{RunOutcome::NotAllowed{QStringLiteral("no")}},
                                           RunOutcome{RunOutcome::Failed{}}, RunOutcome{RunOutcome::Stopped{}}};
    for (const RunOutcome& ending : outcomes) {
        outcome = ending;
        // `startedRuns` grows through all three rounds, so each round waits for one more entry
        // than it began with; waiting for a non-empty list would pass at once from the second
        // round on.
        const size_t before = startedRuns.size();
        webRuns->startWebRun(target());
        ASSERT_TRUE(waitUntil([&] { return startedRuns.size() > before; }));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(page(), nullptr);
    EXPECT_FALSE(state->isBrowserOverlayPresented());
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_TRUE(runs.waitingToOpen().empty());
}

TEST_F(WorkspaceWebRunsTest, APreviewIntoABlankBrowserLoadsAtOnceEvenWhileTheLayerMoves)
{
    // A moving layer delays a preview only when there is a page to cover; the browser here has
    // none, so nothing is left pending.
    state->setBrowserMoving(true);
    webRuns->openSignedPreview({target(), previewLink});
    ASSERT_TRUE(waitUntil([&] { return !loads().empty(); }));
    EXPECT_EQ(loads().front().query(), QStringLiteral("token=s3cret")) << "the signed link is what loads";
    EXPECT_FALSE(state->pendingPreviewLoad().has_value());
}

TEST_F(WorkspaceWebRunsTest, APreviewOverAShownPageWaitsForTheLayerToRestAndIsDroppedWithThePage)
{
    // Loading a page first makes the session non-blank, which is what sends the preview down the
    // waiting path. It also counts as the first entry in `loads()`.
    browsers.openSession(ToolCallContext{std::nullopt, chat->id(), chat->id()})->load(runPage);
    ASSERT_FALSE(page()->isBlank());
    state->setBrowserMoving(true);

    webRuns->openSignedPreview({target(), previewLink});
    ASSERT_TRUE(waitUntil([&] { return state->pendingPreviewLoad().has_value(); }));
    EXPECT_EQ(loads(), std::vector<QUrl>{runPage});

    state->setBrowserMoving(false);
    // The test itself asks for the held preview once the layer rests; the second load is the
    // signed link, so only its host is compared with the unsigned one.
    webRuns->loadPendingPreview();
    ASSERT_EQ(loads().size(), 2u);
    EXPECT_EQ(loads().back().host(), previewLink.host());
    EXPECT_FALSE(state->pendingPreviewLoad().has_value());

    state->setBrowserMoving(true);
    webRuns->openSignedPreview({target(), previewLink});
    ASSERT_TRUE(waitUntil([&] { return state->pendingPreviewLoad().has_value(); }));
    // With the page ended while a preview waits, the same call must clear the pending entry
    // instead of opening a new session for it.
    browsers.endSession(chat->id());
    webRuns->loadPendingPreview();
    EXPECT_FALSE(state->pendingPreviewLoad().has_value());
    EXPECT_EQ(page(), nullptr) << "a dropped preview makes no page";
}

} // namespace
} // namespace vosk::workspace_web_runs_tests
