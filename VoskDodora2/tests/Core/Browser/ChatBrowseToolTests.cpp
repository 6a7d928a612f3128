// The browse tool over a chat's page on a fake page engine: what a call
// answers, what it leaves on the page, and how it fails and stops.

#include "Core/Browser/ChatBrowseTool.h"

#include "Core/Browser/BrowseScripts.h"
#include "Core/Browser/WebPagePlacement.h"
#include "Core/Browser/WebPageSession.h"

#include "NameTableResolver.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/SleepEndingAtOnce.h"
#include "Support/TaskOutcome.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

#include <map>

using namespace vosk;
using vosk::testing::FakeWebPageEngine;

namespace {

// Runs the browse tool against fake pages and checks the exact sentences it answers, since those
// are what the agent reads. The fixture's services keep one page per chat in a map, resolve names
// from a table and record notifications. Each page has a fake engine whose scripts return a preset
// answer, and its waits end at once. A test sets that answer or the engine's state, makes a call,
// and compares the outcome and what was left on the page. Calls that load something stay pending
// until the test finishes the load or cancels.
QCoro::Task<bool> neverActive(std::chrono::milliseconds, duzudevi::CancellationToken)
{
    co_return false;
}

// Leaves the page where the test put it: in a window or in none.
class StayingPlacement final : public WebPagePlacement {
public:
    void update() override {}
    void restartIdleTimer() override {}
    void tearDown() override {}
};

// Run and chat ids differ on purpose, because the services file pages under the chat's id.
const ToolCallContext chat{std::nullopt, QStringLiteral("run-1"), QStringLiteral("chat-1")};

// What a page script reports for a page at its top: with y 0 and a viewport of 800, the tool says
// "0 to 800 of the page's 2000 points".
QVariantMap atTop()
{
    return {{"ok", true}, {"y", 0}, {"height", 2000}, {"viewportHeight", 800}};
}

// The chats' pages as the tool finds them, each on a fake engine whose
// scripts give `answer` and whose picture has two colours.
struct BrowserFixture {
    BrowserFixture()
    {
        ChatBrowseTool::Services services;
        services.openSession = [this](const ToolCallContext& context, std::optional<WebPageViewport> viewport,
                                   std::optional<bool> landscape) {
            // The reference makes an empty slot in the map for a new chat, which is filled below.
            // Viewport and landscape count for a new page; one that exists is returned unchanged.
            std::unique_ptr<WebPageSession>& page = pages[context.chatThreadID];
            if (!page)
                page = makePage(viewport.value_or(WebPageViewport::desktop), landscape.value_or(false));
            return page.get();
        };
        services.existingSession = [this](const ToolCallContext& context) -> WebPageSession* {
            // Uses find, not the index operator, which would add an entry. The tests check that a
            // refused call leaves the map empty.
            const auto found = pages.find(context.chatThreadID);
            return found == pages.end() ? nullptr : found->second.get();
        };
        services.readLimit = [](const std::optional<QString>&) { return qint64(96'000); };
        // The table knows one name, so any other fails to resolve without touching the network.
        // The policy refuses local and private addresses.
        services.addresses = {testsupport::nameTableResolver({{"example.com", {QHostAddress("203.0.113.5")}}}),
            duzudevi::WebAddressPolicy::publicOnly().mayConnectTo};
        // In order: whether the app is active, how the user is notified, and the wait for the app
        // to come forward, which here gives up at once.
        services.foreground = {[this] { return appIsActive; }, [this](const QString& message) { notified.append(message); },
            neverActive};
        tool = std::make_unique<ChatBrowseTool>(std::move(services));
    }

    std::unique_ptr<WebPageSession> makePage(WebPageViewport viewport, bool landscape)
    {
        auto fake = std::make_unique<FakeWebPageEngine>();
        engine = fake.get();
        // The title is kept under the full address, query included, as the engine loads it.
        engine->titles.insert(QStringLiteral("https://example.com/shop?session=s3cret"), QStringLiteral("Shop"));
        // The fake engine hands its picture out once (a coroutine's return
        // moves from it), so each settling before a picture lays a new one.
        FakeWebPageEngine* made = engine;
        engine->evaluator = [this, made](const FakeWebPageEngine::Evaluation& evaluation) {
            // The useFrames argument marks the settling script. Other scripts get the preset
            // answer, read at the time of the call, so a test can change it between calls.
            if (!evaluation.arguments.contains(QStringLiteral("useFrames")))
                return answer;
            if (hasPicture)
                made->picture = twoColours();
            return QVariant();
        };
        auto session = std::make_unique<WebPageSession>(std::move(fake), viewport, landscape);
        session->setSleep(vosk::testing::sleepEndingAtOnce);
        session->setPlacement(std::make_unique<StayingPlacement>());
        return session;
    }

    static QImage twoColours()
    {
        QImage picture(64, 40, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // One pixel of another colour keeps the picture from being a single flat colour.
        picture.setPixel(3, 3, qRgb(200, 0, 0));
        return picture;
    }

    // The page of chat-1, opened at the shop page.
    WebPageSession& openShop()
    {
        const auto opening = call({{"action", "open"}, {"url", "https://example.com/shop?session=s3cret"}});
        // The page, and with it the engine, is made while the call runs, so the pointer is null at
        // first. Finishing the load before it has begun would leave the call waiting.
        EXPECT_TRUE(testsupport::waitUntil([&] { return engine && engine->isLoading(); }));
        engine->finishLoad();
        const PackToolOutcome outcome = finishedOutcome(opening);
        EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
        return *pages.at(chat.chatThreadID);
    }

    // Starts the call and returns without waiting, so the test can finish a load or cancel in
    // between. outcomeOf is the form for calls that need no such help.
    std::shared_ptr<vosk::testing::TaskOutcome<PackToolOutcome>> call(
        const duzudevi::Json& parameters, duzudevi::CancellationToken cancellation = {})
    {
        duzudevi::AgentTool made;
        made.name = QStringLiteral("browse");
        made.parameters = parameters;
        return vosk::testing::startTask(tool->run(made, chat, cancellation));
    }

    static PackToolOutcome finishedOutcome(const std::shared_ptr<vosk::testing::TaskOutcome<PackToolOutcome>>& outcome)
    {
        vosk::testing::finished(outcome);
        // A call that threw has no value. The check then fails with its error text, and an empty
        // outcome lets the test go on instead of reading a missing value.
        EXPECT_TRUE(outcome->value) << outcome->errorText();
        return outcome->value.value_or(PackToolOutcome{});
    }

    PackToolOutcome outcomeOf(const duzudevi::Json& parameters) { return finishedOutcome(call(parameters)); }

    // Declared before the tool, so the pages are still there when the tool is destroyed.
    std::map<QString, std::unique_ptr<WebPageSession>> pages;
    // The newest page's engine, owned by that page; null until a first page is made.
    FakeWebPageEngine* engine = nullptr;
    QVariant answer = atTop();
    bool hasPicture = true;
    bool appIsActive = true;
    QStringList notified;
    std::unique_ptr<ChatBrowseTool> tool;
};

// Outcomes compared by their text, so that a failure shows it.
std::string shown(const PackToolOutcome& outcome)
{
    // The text holds the number of attachments too, so an unexpected picture also breaks a
    // comparison.
    return (outcome.success ? "success: " : "failure: ") + outcome.message.toStdString() + " ["
        + std::to_string(outcome.attachments.size()) + " attachments]";
}

// The query of the opened address, with its session value, is missing here: the tool must not
// repeat it in its answers.
const QString shopDescription = QString::fromUtf8(
    "\nPage: https://example.com/shop \u2014 \"Shop\" (full mode, desktop viewport, 1280\u00d7800 points).");

TEST(ChatBrowseToolTest, OpenAndLookAnswerWithThePageAndOneJpegAndLeaveThePageHeldButNotBusy)
{
    BrowserFixture browser;
    WebPageSession& page = browser.openShop();
    EXPECT_EQ(browser.engine->loads.back(), QUrl("https://example.com/shop?session=s3cret"));
    EXPECT_FALSE(page.isBusy());
    // Busy lasts as long as the call; the agent's hold stays after it, so both have to be checked.
    EXPECT_TRUE(page.isHeldByAgent());
    EXPECT_EQ(page.lastActor(), chat);

    const PackToolOutcome look = browser.outcomeOf({{"action", "look"}});
    EXPECT_TRUE(look.success);
    EXPECT_EQ(look.message.toStdString(),
        ("The page as it is now; the viewport shows 0 to 800 of the page's 2000 points." + shopDescription).toStdString());
    ASSERT_EQ(look.attachments.size(), 1u);
    // QBuffer takes a non-const array, hence the cast; the reader doesn't write to it.
    QBuffer jpeg(const_cast<QByteArray*>(&look.attachments[0].data));
    EXPECT_EQ(QImageReader(&jpeg).format(), "jpeg");
    ASSERT_TRUE(page.latestFrame());
    // The note kept with the frame is the first part of the message, without the line that
    // describes the page.
    EXPECT_EQ(page.latestFrame()->note, QStringLiteral("The page as it is now; the viewport shows 0 to 800 of the page's 2000 points."));
    EXPECT_FALSE(page.isBusy());
}

TEST(ChatBrowseToolTest, ReadCarriesNoPictureButTheUncaughtErrorsAndThePart)
{
    BrowserFixture browser;
    WebPageSession& page = browser.openShop();
    // An uncaught error, followed by an ordinary log line. The report carries the first and leaves
    // out the second.
    page.log().didReceiveMessage(duzudevi::AppRuntimeLogBridge::handlerName.toString(),
        QVariantMap{{"level", "error"}, {"message", "boom is not defined"}, {"kind", "error"},
            {"source", "https://example.com/app.js?v=3"}, {"line", 12}});
    page.log().didReceiveMessage(duzudevi::AppRuntimeLogBridge::handlerName.toString(),
        QVariantMap{{"level", "log"}, {"message", "hello"}});
    // Set after the shop page has opened, because opening reads the scroll position from the same
    // preset answer.
    browser.answer = QVariantMap{{"ok", true}, {"text", "Welcome"}, {"links", QVariantList{}}};
    const PackToolOutcome read = browser.outcomeOf({{"action", "read"}});
    EXPECT_TRUE(read.success);
    EXPECT_TRUE(read.attachments.empty());
    // The order of the parts is fixed: outcome, page line, uncaught errors, then the text.
    EXPECT_EQ(read.message.toStdString(),
        ("Read the page." + shopDescription + "\n\n" + page.log().report(0) + "\n\nTEXT:\nWelcome").toStdString());
    EXPECT_TRUE(page.log().report(0).startsWith(QStringLiteral("UNCAUGHT ERRORS:\n"))) << page.log().report(0).toStdString();
    EXPECT_FALSE(page.log().report(0).contains(QStringLiteral("hello")));
}

TEST(ChatBrowseToolTest, TheModeSentenceComesOnceAfterEachChange)
{
    BrowserFixture browser;
    browser.openShop();
    // Parking takes the page off the screen, which turns full mode into static mode.
    browser.engine->park();
    const PackToolOutcome background = browser.outcomeOf({{"action", "look"}});
    EXPECT_TRUE(background.message.startsWith(
        QStringLiteral("The app went to the background since your last call, so the page is painted without a screen "
                       "now (static mode).\nThe page as it is now")))
        << background.message.toStdString();
    EXPECT_TRUE(background.message.contains(QStringLiteral("(static mode, desktop viewport")));
    EXPECT_TRUE(background.message.contains(QStringLiteral("\nThe app was in the background, so the page was painted")));
    // The page is still static, but the change was told in the call before, so this answer starts
    // directly with the page.
    EXPECT_TRUE(browser.outcomeOf({{"action", "look"}}).message.startsWith(QStringLiteral("The page as it is now")));
    // Back on the stage, the mode changes again and the next answer has to say so, once more.
    browser.engine->placeInStage(QSize(1280, 800));
    EXPECT_TRUE(browser.outcomeOf({{"action", "look"}})
                    .message.startsWith(QStringLiteral("The app is on screen now, so the page renders in full.\n")));
}

TEST(ChatBrowseToolTest, RefusalsAndTheStartPageLeaveThePageAlone)
{
    BrowserFixture browser;
    const QString noPage = QStringLiteral(
        "The chat's browser has no page open (it shows its start page). If the user named a page, open it with action "
        "open and its url; otherwise ask them which page they mean.");
    EXPECT_EQ(shown(browser.outcomeOf({{"action", "look"}})), shown(PackToolOutcome::failure(noPage)));
    EXPECT_TRUE(browser.pages.empty()) << "look makes no page";
    // Each refusal comes before a page is made. The hexadecimal host is refused as the loopback
    // address it stands for, the unknown name fails in the resolver's table, and "Look" fails
    // because action names are case-sensitive.
    const std::vector<std::pair<duzudevi::Json, QString>> refusals{
        {{{"action", "open"}, {"url", "file:///etc/passwd"}}, "Only https pages can be opened, not file ones."},
        {{{"action", "open"}, {"url", "192.168.1.20:8080"}},
            "192.168.1.20 is a local or private network address, which the browser refuses."},
        {{{"action", "open"}, {"url", "0x7f000001"}},
            "127.0.0.1 is a local or private network address, which the browser refuses."},
        {{{"action", "open"}, {"url", "nowhere.example.org"}}, "nowhere.example.org could not be found."},
        {{{"action", "Look"}}, "action must be one of: look, open, click, type, scroll, read, back, foreground."},
    };
    for (const auto& [parameters, expected] : refusals)
        EXPECT_EQ(shown(browser.outcomeOf(parameters)), shown(PackToolOutcome::failure(expected))) << parameters.dump();
    EXPECT_TRUE(browser.pages.empty()) << "refused calls make no page";

    WebPageSession& page = browser.openShop();
    // Counted before the click, so that the comparison below shows that no script ran.
    const size_t evaluations = browser.engine->evaluations.size();
    // Takes the open page back to the start page. The page object still exists, yet the tool must
    // answer as if none were open.
    page.startLoad(QUrl("about:blank"));
    browser.engine->finishLoad();
    page.syncPageState();
    EXPECT_EQ(shown(browser.outcomeOf({{"action", "click"}, {"target", "Buy"}})), shown(PackToolOutcome::failure(noPage)));
    EXPECT_EQ(browser.engine->evaluations.size(), evaluations) << "nothing ran on the page";
    EXPECT_FALSE(page.isBusy());
}

TEST(ChatBrowseToolTest, FailuresAreSentencesAndLeaveThePageFree)
{
    BrowserFixture browser;
    WebPageSession& page = browser.openShop();
    // The script ran but reports a failure; its error text becomes the whole message.
    browser.answer = QVariantMap{{"ok", false}, {"error", "Nothing matches the selector #buy."}};
    EXPECT_EQ(shown(browser.outcomeOf({{"action", "click"}, {"selector", "#buy"}})), shown(PackToolOutcome::failure("Nothing matches the selector #buy.")));
    EXPECT_FALSE(page.isBusy());
    // The shop page was the first one loaded, so there is nothing to go back to.
    EXPECT_EQ(shown(browser.outcomeOf({{"action", "back"}})), shown(PackToolOutcome::failure("The page failed to load: There is no earlier page to go back to.")));
    EXPECT_FALSE(page.isBusy());

    // Both steps are needed: the flag stops new pictures from being laid, and the reset drops one
    // that may already be waiting.
    browser.hasPicture = false;
    browser.engine->picture.reset();
    // Replaces the failing answer from above, so that the missing picture is what makes the look
    // fail.
    browser.answer = atTop();
    EXPECT_EQ(shown(browser.outcomeOf({{"action", "look"}})), shown(PackToolOutcome::failure(
            "The page loaded but no picture came back (full mode). Try once more; read still returns its text.")));
    EXPECT_FALSE(page.isBusy());
}

TEST(ChatBrowseToolTest, ACancelledCallAnswersStoppedAndFreesThePage)
{
    BrowserFixture browser;
    WebPageSession& page = browser.openShop();
    // The call gets a copy of this token, and cancelling here reaches it because copies share
    // their state.
    const duzudevi::CancellationToken cancellation;
    const auto opening = browser.call({{"action", "open"}, {"url", "example.com/slow"}}, cancellation);
    // Waits until the call is in the middle of its load. The load is never finished, so the call
    // can end through the cancellation alone.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.isBusy() && browser.engine->isLoading(); }));
    cancellation.cancel();
    EXPECT_EQ(shown(BrowserFixture::finishedOutcome(opening)), shown(PackToolOutcome::failure("Stopped.")));
    EXPECT_FALSE(page.isBusy());
}

TEST(ChatBrowseToolTest, ForegroundAsksOnlyWhileTheAppIsInTheBackground)
{
    BrowserFixture browser;
    EXPECT_EQ(shown(browser.outcomeOf({{"action", "foreground"}, {"message", "Please open Tarnwick."}})), shown(PackToolOutcome::plain(true,
            "The app is on screen already, so nothing was sent. Every page renders in full while the app stays on "
            "screen, whether or not the user has the browser open; each result's mode says if it leaves.")));
    EXPECT_TRUE(browser.notified.isEmpty());
    // In the background the message is passed on word for word. The wait then reports failure at
    // once, so the two-minute answer comes without two minutes passing.
    browser.appIsActive = false;
    const PackToolOutcome waited = browser.outcomeOf({{"action", "foreground"}, {"message", "Please open Tarnwick."}});
    EXPECT_EQ(browser.notified, QStringList{"Please open Tarnwick."});
    EXPECT_TRUE(waited.message.startsWith(QStringLiteral("The user did not bring the app on screen within 2 minutes")));
    EXPECT_TRUE(browser.pages.empty()) << "foreground never touches a page";
}

TEST(ChatBrowseToolTest, StatusLinesAreOnlyForBrowseCalls)
{
    BrowserFixture browser;
    duzudevi::AgentTool call;
    call.name = QStringLiteral("browse");
    // An address without a host gives the status line nothing to name, so it falls back to "a
    // page".
    call.parameters = {{"action", "open"}, {"url", "https://"}};
    EXPECT_EQ(browser.tool->progressText(call, false), QStringLiteral("Opening a page..."));
    call.name = QStringLiteral("web_fetch");
    // A call of another tool gets no text at all, not an empty one.
    EXPECT_EQ(browser.tool->progressText(call, false), std::nullopt);
}

} // namespace
