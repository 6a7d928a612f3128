#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/DesktopHandOffs.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/Screenshot.h"

#include "AppShell/SceneWindow.h"
#include "Core/Ads/AdLandingLinks.h"
#include "Core/Browser/WebEngineAvailability.h"
#include "Screens/Ads/AdBrowserDialog.h"
#include "Screens/Ads/AdBrowserOpening.h"
#include "Screens/Ads/AdLinkInterceptor.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatView.h"
#include "Screens/ChatView/ComposerButton.h"
#include "Screens/Transcript/AssistantResponseView.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Screens/Transcript/SelectableMarkdownText.h"

#include "Storage/ChatModel.h"

#include "LoopbackHttpServer.h"

#include <QAction>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>
#include <optional>

// An ad network's click address that the app opens, here from a link in an
// answer as any of the app's callers would, opens in the ad browser over
// the window, on the real web engine, in a build that names the network's
// click domain; a click that leads out of the web goes to the desktop (mail
// and phone), or nowhere (another program, a file), and leaves no empty
// browser behind.
namespace vosk::screens {
namespace {

const QUrl clickAddress(QStringLiteral("https://click.ads.test/c/1?slot=2"));

class AdLandingPageEngineScreenTest : public ScreenTest<AdLandingPageEngineScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Medlar");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            // As the build setting gives it to the launch.
            AdLandingLinks links;
            links.clickDomain = QStringLiteral("ads.test");
            AdLandingLinks::setConfigured(links);
            session.makeProjectFolder(projectName);
            answers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    static AgentRoundAnswers& answers()
    {
        static AgentRoundAnswers shared;
        return shared;
    }

    // The rendered answer of the entry, once it shows.
    static SelectableMarkdownText* shownAnswer(ChatScreen* screen, qsizetype index)
    {
        SelectableMarkdownText* shown = nullptr;
        waitUntil([&] {
            ChatBubbleView* bubble = screen->chatView()->bubbleAt(index);
            AssistantResponseView* response = bubble ? bubble->responseView() : nullptr;
            shown = response ? response->markdown() : nullptr;
            return shown && shown->isVisible();
        });
        return shown;
    }

    // Where in the text's viewport the link to the address is drawn; none without one.
    static std::optional<QPoint> linkPoint(SelectableMarkdownText* text, const QUrl& address)
    {
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                if (!format.isAnchor() || QUrl(format.anchorHref()) != address)
                    continue;
                QTextCursor cursor(text->document());
                cursor.setPosition(fragment.fragment().position() + 1);
                return text->cursorRect(cursor).center();
            }
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(AdLandingPageEngineScreenTest, AClickAddressTheAppOpensShowsInTheAdBrowserOverTheWindowAndNotInThePersonsBrowser)
{
    if (WebEngineAvailability::refusal())
        GTEST_SKIP() << "no web engine runs for this user";
    EXPECT_EQ(app().analytics().events(QStringLiteral("ad_sdk_not_configured")).size(), 1) << "the launch configures ads once";

    answers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(
                                                  QStringLiteral("Try [the spring sale](%1).").arg(clickAddress.toString())));
    ChatScreen* screen = startNewChat(projectName);
    ASSERT_TRUE(screen);
    type(screen->inputBar()->textView(), QStringLiteral("Where do medlars sell?"));
    ASSERT_TRUE(waitUntil([&] { return screen->inputBar()->sendButton()->isEnabled(); }));
    press(screen->inputBar()->textView(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing() && screen->viewModel().chat()->entryCount() == 2; }));
    SelectableMarkdownText* answer = shownAnswer(screen, 1);
    ASSERT_TRUE(answer);
    const std::optional<QPoint> link = linkPoint(answer, clickAddress);
    ASSERT_TRUE(link) << "the answer shows no link: " << answer->toPlainText().toStdString();

    const qsizetype openedBefore = app().browser().openedURLs().size();
    ASSERT_TRUE(activate(answer));
    QTest::mouseClick(answer->viewport(), Qt::LeftButton, {}, *link);
    AdBrowserDialog* browser = waitFor<AdBrowserDialog>();
    ASSERT_TRUE(browser) << "no ad browser opened";
    ASSERT_TRUE(waitUntil([&] { return browser->isVisible(); }));
    EXPECT_EQ(browser->url(), clickAddress);
    // Once its profile's credential is the engine's (EngineProfileShare).
    EXPECT_TRUE(waitUntil([&] { return browser->view()->page()->requestedUrl() == clickAddress; }))
        << "the browser loads the click address itself";
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("click.ads.test"));
    EXPECT_EQ(browser->parentWidget()->window(), screen->window()) << "the browser stands over the chat's window";
    EXPECT_TRUE(browser->isModal());
    EXPECT_EQ(app().browser().openedURLs().size(), openedBefore) << "the click address went to the person's browser";

    // On screen: the browser's bar with its two buttons, in the bar's own colour.
    auto* bar = browser->findChild<QToolBar*>();
    ASSERT_TRUE(bar);
    const Screenshot shot = Screenshot::of(browser);
    const QColor barColour = bar->palette().color(bar->backgroundRole());
    const QRect barArea = bar->rect();
    EXPECT_GT(shot.countNear(bar, barArea, barColour), barArea.width() * barArea.height() / 2)
        << "the ad browser's bar is not on screen: " << shot.save(QStringLiteral("ad-browser")).toStdString();

    // Close takes the person back to the chat.
    QPointer<AdBrowserDialog> closing = browser;
    QAction* close = bar->actions().first();
    ASSERT_EQ(close->text(), QStringLiteral("Close"));
    close->trigger();
    EXPECT_TRUE(waitUntil([&] { return !closing || !closing->isVisible(); }));
    EXPECT_EQ(app().browser().openedURLs().size(), openedBefore);
}

TEST_F(AdLandingPageEngineScreenTest, AClickThatLeadsOutOfTheWebGoesToTheDesktopOrNowhereAndTheBrowserCloses)
{
    if (WebEngineAvailability::refusal())
        GTEST_SKIP() << "no web engine runs for this user";
    // How the ad network's server answers a click: a redirect to the
    // advertiser's mail or meeting app, a page whose script calls at once, a
    // redirect to a file of this computer.
    testsupport::LoopbackHttpServer network;
    const auto redirect = [&network](const QString& path, const QByteArray& target) {
        network.route("GET", path, [target](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(302, {}, {{"Location", target}});
        });
    };
    redirect(QStringLiteral("/mail"), "mailto:offers@shop.test");
    redirect(QStringLiteral("/meeting"), "zoommtg://zoom.us/join?confno=1");
    redirect(QStringLiteral("/file"), "file:///etc/passwd");
    network.route("GET", QStringLiteral("/call"), [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, "<script>location = 'tel:+15550100';</script>", {{"Content-Type", "text/html"}});
    });
    struct Case {
        QString click;
        // What reaches the desktop; nothing for a file or another program,
        // which the ad network chose, not the person.
        QString handed;
    };
    const QList<Case> cases{
        {QStringLiteral("/mail"), QStringLiteral("mailto:offers@shop.test")},
        {QStringLiteral("/call"), QStringLiteral("tel:+15550100")},
        {QStringLiteral("/meeting"), {}},
        {QStringLiteral("/file"), {}},
    };
    DesktopHandOffs desktop({QStringLiteral("mailto"), QStringLiteral("tel"), QStringLiteral("zoommtg"), QStringLiteral("file")});
    auto* window = find<SceneWindow>();
    ASSERT_TRUE(window);

    for (const Case& test : cases) {
        const std::string what = test.click.toStdString();
        const qsizetype before = desktop.handed().size();
        // As the app's interception opens a click address, with its own way to the desktop.
        ASSERT_TRUE(AdBrowserOpening::open(network.url(test.click), AdLandingLinks::configured(),
                                           AdLinkInterceptor::openExternally, window));
        const QPointer<AdBrowserDialog> browser = find<AdBrowserDialog>();
        ASSERT_TRUE(browser) << what;
        EXPECT_TRUE(waitUntil([&] { return !browser || !browser->isVisible(); }))
            << what << ": the browser stays open on " << browser->view()->url().toString().toStdString();
        EXPECT_FALSE(network.requests(test.click).isEmpty()) << what;
        EXPECT_EQ(QUrl::toStringList(desktop.handed().mid(before)).join(u' ').toStdString(), test.handed.toStdString())
            << what;
        delete browser.data();
    }
}

namespace {

// The tag of the element that has the page's keyboard focus, as its script
// reads it now; empty until the page answers.
QString activeElementOf(QWebEnginePage& page)
{
    const auto tag = std::make_shared<std::optional<QString>>();
    page.runJavaScript(QStringLiteral("document.activeElement ? document.activeElement.tagName : ''"),
                       [tag](const QVariant& result) { *tag = result.toString(); });
    waitUntil([&] { return tag->has_value(); });
    return tag->value_or(QString());
}

} // namespace

// Once a page of the ad shows, a click of the person's stays theirs through
// the redirects it sets off: the advertiser's link that reaches the store
// by way of its own redirect opens the store.
TEST_F(AdLandingPageEngineScreenTest, APersonsClickOnAShownPageStaysTheirsThroughTheRedirectsItSetsOff)
{
    if (WebEngineAvailability::refusal())
        GTEST_SKIP() << "no web engine runs for this user";
    const QUrl store(QStringLiteral("https://apps.apple.com/app/id1"));
    testsupport::LoopbackHttpServer site;
    site.route("GET", QStringLiteral("/landing"), [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, "<title>Medlar trees</title><a href='/get-the-app'>Get the app</a>", {{"Content-Type", "text/html"}});
    });
    site.route("GET", QStringLiteral("/get-the-app"), [store](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(302, {}, {{"Location", store.toEncoded()}});
    });
    auto* window = find<SceneWindow>();
    ASSERT_TRUE(window);
    // What the browser hands to another program.
    QList<QUrl> handed;
    ASSERT_TRUE(AdBrowserOpening::open(site.url(QStringLiteral("/landing")), AdLandingLinks::configured(),
                                       [&handed](const QUrl& url) { handed.append(url); }, window));
    const QPointer<AdBrowserDialog> browser = find<AdBrowserDialog>();
    ASSERT_TRUE(browser);
    QWebEnginePage* page = browser->view()->page();
    // The browser leaves the ad's click behind once its first page has loaded.
    ASSERT_TRUE(waitUntil([&] {
        return page->settings()->unknownUrlSchemePolicy() == QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction
            && page->title() == QStringLiteral("Medlar trees");
    }));
    ASSERT_TRUE(browser->isVisible());
    ASSERT_TRUE(activate(browser));

    // The person reaches the link with the keyboard and follows it, each key
    // once the page has taken the one before.
    QWidget* keys = browser->view()->focusProxy() ? browser->view()->focusProxy() : browser->view();
    keys->setFocus();
    ASSERT_TRUE(waitUntil([&] { return keys->hasFocus(); }));
    ASSERT_TRUE(waitUntil([&] {
        press(keys, Qt::Key_Tab);
        return testsupport::waitUntil([&] { return activeElementOf(*page) == QStringLiteral("A"); }, std::chrono::milliseconds(500));
    })) << "the link never took the keyboard's focus";
    press(keys, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return handed.contains(store); })) << "handed: " << QUrl::toStringList(handed).join(u' ').toStdString();
    EXPECT_FALSE(site.requests(QStringLiteral("/get-the-app")).isEmpty()) << "the click never reached the link";
    delete browser.data();
}

} // namespace vosk::screens
