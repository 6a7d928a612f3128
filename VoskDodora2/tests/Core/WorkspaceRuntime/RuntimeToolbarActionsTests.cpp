/*
 * Checks what each runtime toolbar action does to a real WorkspaceState, RuntimePresentation and
 * BrowserSessions, with a fake engine behind the web pages and a recorder in place of the
 * simulator. The fixture gives the presentation and the actions the same list of closing
 * callbacks, so a closing animation lasts until a test calls finishClosings. The simulator session
 * is looked up through a pointer that starts as null, which lets one fixture cover both the
 * attached and the unattached case. Actions that run as coroutines are awaited by polling the
 * recorder and the state flags.
 */
#include "Core/WorkspaceRuntime/RuntimeToolbarActions.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/RuntimePresentation.h"
#include "Core/Simulators/SimulatorSessionControls.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/ScopedChatSessions.h"

#include "Storage/ChatModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk::runtime_toolbar_actions_tests {
namespace {

using testsupport::waitUntil;

// A simulator that keeps what it was asked.
class RecordingSimulator final : public SimulatorSessionControls {
public:
    // Keeps the button name exactly as passed, so the "home" and "lock" that the tests look for
    // are the names the actions send.
    void press(const QString& button) override { asked.append(button); }
    void shake() override { asked.append(QStringLiteral("shake")); }
    // Answers with a failure text rather than nullopt; the tests look only at whether the request
    // arrived.
    QCoro::Task<std::optional<QString>> rotate() override
    {
        asked.append(QStringLiteral("rotate"));
        co_return QStringLiteral("The simulator is not attached.");
    }
    bool isDark() const override { return dark; }
    QCoro::Task<> setDark(bool value) override
    {
        asked.append(value ? QStringLiteral("dark") : QStringLiteral("light"));
        // Stored so that the next toggle reads the new value through isDark and asks for the
        // opposite one.
        dark = value;
        co_return;
    }

    // One list for all the controls, so it also shows the order in which they arrived.
    QStringList asked;
    bool dark = false;
};

class RuntimeToolbarActionsTest : public ::testing::Test {
protected:
    // Builds from the bottom up: the chat, the state made from it, the presentation over the
    // state, and then the actions, which hold references to both.
    RuntimeToolbarActionsTest()
    {
        chat = sessions.chats().createThread(std::nullopt, QStringLiteral("Roses"));
        WorkspaceInputs inputs;
        inputs.chat = chat;
        WorkspaceStart start;
        // Asks browsers at the time of the call, so a page opened after construction counts too.
        start.chatHasBrowserPage = [this](const QString& chatID) { return browsers.session(chatID) != nullptr; };
        state = std::make_unique<WorkspaceState>(std::move(inputs), std::move(start));
        browsers.setSessionMaker([](WebPageViewport viewport, bool landscape) {
            return std::make_unique<WebPageSession>(std::make_unique<testing::FakeWebPageEngine>(), viewport, landscape);
        });
        RuntimePresentation::Services services{&simulator, &browsers, {}, {}, [] { return duzudevi::Date(); }, {}};
        RuntimePresentation::Hooks hooks;
        // Nothing runs the callback here. Holding it leaves the state in the middle of its closing
        // animation for as long as a test needs.
        hooks.afterClosingAnimation = [this](std::function<void()> done) { closings.push_back(std::move(done)); };
        presentation = std::make_unique<RuntimePresentation>(*state, std::move(services), std::move(hooks));
        RuntimeToolbarActions::Services actionServices;
        actionServices.browsers = &browsers;
        // Reads the pointer on every call, so a test can attach the recorder after the actions
        // were built.
        actionServices.simulatorSession = [this]() -> SimulatorSessionControls* { return attached; };
        actionServices.afterClosingAnimation = [this](std::function<void()> done) { closings.push_back(std::move(done)); };
        actions = std::make_unique<RuntimeToolbarActions>(*state, *presentation, std::move(actionServices));
    }
    // The chat is still alive here, because members are destroyed only after this body, so its id
    // can still be read for the removal.
    ~RuntimeToolbarActionsTest() override { ThreadScreens::remove(chat->id()); }

    // Opens a page under the chat's own id, the key by which the tests look it up again. The
    // pointer does not own the page and is no use once the session has ended.
    WebPageSession* openPage()
    {
        return browsers.openSession(ToolCallContext{std::nullopt, chat->id(), chat->id()});
    }
    void finishClosings()
    {
        // The exchange empties the member before the first callback runs, so a callback that
        // queues another closing adds to a fresh list and not to the one being walked.
        for (const std::function<void()>& done : std::exchange(closings, {}))
            done();
    }

    // Members are destroyed from the bottom up: the actions go first, then the presentation they
    // refer to, and the state and the chat sessions after them.
    testsupport::ScopedUserDefaults defaults;
    tests::ScopedChatSessions sessions;
    std::shared_ptr<duzudevi::ChatModel> chat;
    std::unique_ptr<WorkspaceState> state;
    SimulatorManager simulator;
    BrowserSessions browsers;
    RecordingSimulator simulatorSession;
    SimulatorSessionControls* attached = nullptr;
    std::vector<std::function<void()>> closings;
    std::unique_ptr<RuntimePresentation> presentation;
    std::unique_ptr<RuntimeToolbarActions> actions;
};

TEST_F(RuntimeToolbarActionsTest, WithoutASessionTheSimulatorControlsDoNothing)
{
    // Shown on purpose, so that the missing session is the only reason left for the controls to do
    // nothing.
    state->setShowSimulator(true);
    actions->pressHome();
    actions->rotate();
    actions->toggleAppearance();
    actions->shake();
    actions->pressLock();
    actions->askToErase();
    actions->enterFullScreen();
    // Gives queued work a chance to run, so a change that came late would still be seen by the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(state->isConfirmingSimulatorErase());
    EXPECT_FALSE(state->isSimulatorFullScreenPresented());
    EXPECT_FALSE(state->isChangingRemoteAppearance());
}

TEST_F(RuntimeToolbarActionsTest, TheSessionHearsEachControlAndHomeOnlyWhileTheSimulatorShowsUnannotated)
{
    attached = &simulatorSession;
    struct Case {
        bool shows;
        bool annotating;
        bool pressesHome;
    };
    // The second row shows the simulator but is annotating, so home must not arrive; the third
    // does not show it at all. Only the first row lets the press through.
    for (const Case row : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        simulatorSession.asked.clear();
        state->setShowSimulator(row.shows);
        state->setSimulatorAnnotationMode(row.annotating);
        actions->pressHome();
        EXPECT_EQ(simulatorSession.asked.contains(QStringLiteral("home")), row.pressesHome) << row.shows << row.annotating;
    }
    simulatorSession.asked.clear();
    actions->shake();
    actions->pressLock();
    actions->rotate();
    // Rotating is a coroutine, so the test waits for the third entry before it compares the order.
    EXPECT_TRUE(waitUntil([&] { return simulatorSession.asked.size() == 3; }));
    EXPECT_EQ(simulatorSession.asked, (QStringList{"shake", "lock", "rotate"}));
    actions->askToErase();
    actions->enterFullScreen();
    EXPECT_TRUE(state->isConfirmingSimulatorErase());
    EXPECT_TRUE(state->isSimulatorFullScreenPresented());
}

// The recorder starts light, so the first toggle asks for dark and the second, reading the stored
// value, asks for light.
TEST_F(RuntimeToolbarActionsTest, TheAppearanceSwitchesToTheOtherOneAndItsProgressEnds)
{
    attached = &simulatorSession;
    actions->toggleAppearance();
    // Waits for both conditions, since the recorder turns dark inside setDark, before the action
    // can clear its progress flag.
    EXPECT_TRUE(waitUntil([&] { return simulatorSession.dark && !state->isChangingRemoteAppearance(); }));
    actions->toggleAppearance();
    EXPECT_TRUE(waitUntil([&] { return !simulatorSession.dark && !state->isChangingRemoteAppearance(); }));
    EXPECT_EQ(simulatorSession.asked, (QStringList{"dark", "light"}));
}

TEST_F(RuntimeToolbarActionsTest, TwoQuickClosesOfTheSimulatorCloseItOnce)
{
    state->setShowSimulator(true);
    actions->closeSimulator();
    actions->closeSimulator();
    // The second close came while the first callback was still held, and it added no callback of
    // its own.
    ASSERT_EQ(closings.size(), 1u);
    finishClosings();
    EXPECT_FALSE(state->showSimulator());
    EXPECT_FALSE(state->isSimulatorClosing());
}

TEST_F(RuntimeToolbarActionsTest, ClosingTheBrowserEndsItsPageOnceUnlessTheAgentHoldsIt)
{
    WebPageSession* page = openPage();
    // With the hold set, closing must not even begin, so no callback is queued. The same call goes
    // through once the hold is lifted.
    page->setHeldByAgent(true);
    actions->closeBrowser();
    EXPECT_TRUE(closings.empty()) << "a page the agent holds stays";
    page->setHeldByAgent(false);

    actions->closeBrowser();
    actions->closeBrowser();
    ASSERT_EQ(closings.size(), 1u) << "a second tap during the animation does nothing";
    EXPECT_TRUE(state->isBrowserClosing());
    EXPECT_NE(browsers.session(chat->id()), nullptr) << "the page ends when the animation is done";
    finishClosings();
    EXPECT_EQ(browsers.session(chat->id()), nullptr);
}

TEST_F(RuntimeToolbarActionsTest, BackFromTheBrowserHidesItAndKeepsThePage)
{
    openPage();
    // Presents the overlay first, so that going back has something to hide and the check on the
    // flag means something.
    presentation->setBrowserPresented(true, QStringLiteral("run"));
    actions->backFromBrowser();
    EXPECT_FALSE(state->isBrowserOverlayPresented());
    EXPECT_NE(browsers.session(chat->id()), nullptr);
}

} // namespace
} // namespace vosk::runtime_toolbar_actions_tests
