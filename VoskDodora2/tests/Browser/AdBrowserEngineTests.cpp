// The ad landing-page browser on the real web engine, over pages on loopback.

#include "Screens/Ads/AdBrowserDialog.h"
#include "Screens/Browser/BrowserProfile.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QPushButton>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::ad_browser_engine_tests {
namespace {

using testsupport::HttpResponder;
using testsupport::waitUntil;

// The texts of every question the application shows while this lives.
class ShownQuestions : public QObject {
public:
    // A filter on the application object sees the events of every object in its thread, so a
    // question is caught whichever window it belongs to.
    ShownQuestions() { qApp->installEventFilter(this); }
    ~ShownQuestions() override { qApp->removeEventFilter(this); }

    const QStringList& texts() const { return m_texts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The text is read at the show event, so a question counts once for each time it is shown,
        // and its informative text must be set by then.
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                m_texts.append(box->informativeText());
        // False lets the event go on to the box; this only listens.
        return false;
    }

private:
    QStringList m_texts;
};

// Every page is served on loopback under names the test's resolver maps
// there: the ad network's click domain "ads.test", the advertiser's
// "www.shop.test" and a third site "other.test".
class AdBrowserTest : public ::testing::Test {
protected:
    AdBrowserTest()
    {
        // The tests also open "click.ads.test", a subdomain of this one.
        links.clickDomain = QStringLiteral("ads.test");
        // at() needs the port of server, which is declared before links and already constructed
        // when this body runs.
        links.pixelScript = at(QStringLiteral("ads.test"), QStringLiteral("/pixel.js"));
        serve(QStringLiteral("/pixel.js"), "window.pixelLoaded = true;", "text/javascript");
        // The landing page has one element for each kind of link, found by its id. Its script sets
        // a cookie with a max-age, which the cookie test looks for in the two profiles.
        serve(QStringLiteral("/landing"), R"(<title>Shop</title>
<a id="mailto" href="mailto:hello@shop.test">mail</a>
<a id="tel" href="tel:+15550100">call</a>
<a id="sms" href="sms:+15550100">text</a>
<a id="store" href="https://apps.apple.com/app/id1">store</a>
<a id="file" href="file:///etc/passwd">file</a>
<a id="app" href="tarnwick://project/x?action=run">app</a>
<a id="otherapp" href="otherapp:x">other app</a>
<a id="blank" href="/blank" target="_blank">blank</a>
<script>document.cookie = "seen=1; max-age=3600";</script>)");
        serve(QStringLiteral("/next"), "<title>Next</title>");
        serve(QStringLiteral("/blank"), "<title>Blank</title>");
        serve(QStringLiteral("/away"), "<title>Away</title>");
        // The usual path of an ad's click: an address of the network that redirects to the
        // advertiser's page.
        redirect(QStringLiteral("/go"), at(QStringLiteral("www.shop.test"), QStringLiteral("/landing")).toString());
        redirect(QStringLiteral("/to-mail"), QStringLiteral("mailto:offers@shop.test"));
        redirect(QStringLiteral("/to-app"), QStringLiteral("tarnwick://project/x?action=run"));
        redirect(QStringLiteral("/to-otherapp"), QStringLiteral("otherapp:x"));
        // Answers with a page whose script navigates, unlike the redirects around it, so here the
        // choice comes from a script and not from the server.
        serve(QStringLiteral("/calls-otherapp"), "<script>location = 'otherapp:x';</script>");
        redirect(QStringLiteral("/to-store"), QStringLiteral("https://apps.apple.com/app/id3"));
    }

    // The server's port is put into each address, while the host name stays as given, so that one
    // server can play several sites.
    QUrl at(const QString& host, const QString& path) const
    {
        return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(server.port()).arg(path));
    }

    void serve(const QString& path, const QByteArray& body, const QByteArray& type = "text/html; charset=utf-8")
    {
        // body and type are captured by value, since the route answers requests long after serve()
        // has returned.
        server.route("GET", path, [body, type](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
            responder->respond(200, body, {{"Content-Type", type}});
        });
    }

    void redirect(const QString& path, const QString& target)
    {
        server.route("GET", path, [target](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
            responder->respond(302, {}, {{"Location", target.toUtf8()}});
        });
    }

    // Each address handed to the system is recorded in handedOff instead of being opened. A
    // browser with nothing to show goes away by itself, so the tests hold it in a QPointer, which
    // turns null when the dialog is destroyed.
    AdBrowserDialog* open(const QUrl& url)
    {
        auto* browser = new AdBrowserDialog(url, links, AdBrowserDialog::adsProfile(),
                                            [this](const QUrl& handed) { handedOff.append(handed); });
        browser->show();
        return browser;
    }

    static bool shows(AdBrowserDialog* browser, const QString& path)
    {
        // The address can change before the page has loaded, so both are awaited. Only the path is
        // compared, not the host; false means the wait ran out.
        return waitUntil([&] { return browser->view()->url().path() == path && !browser->view()->page()->isLoading(); });
    }

    // For a script that navigates: its page may be gone before any result comes.
    static void run(AdBrowserDialog* browser, const QString& script) { browser->view()->page()->runJavaScript(script); }

    static QVariant evaluate(AdBrowserDialog* browser, const QString& script)
    {
        // The script's result comes by callback, so the events run until it is there. The optional
        // tells "no answer yet" from an answer that is itself undefined; without an answer in time
        // the result is an invalid QVariant.
        std::optional<QVariant> result;
        browser->view()->page()->runJavaScript(script, [&result](const QVariant& value) { result = value; });
        return waitUntil([&] { return result.has_value(); }) ? *result : QVariant();
    }

    // A click of the person's own on the page's element, not a script's.
    static void clickElement(AdBrowserDialog* browser, const QString& id)
    {
        // The element's middle in viewport coordinates, which are the widget's own as long as the
        // page is not zoomed.
        const QVariantList centre = evaluate(browser, QStringLiteral(
            "(() => { const r = document.getElementById('%1').getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()").arg(id)).toList();
        // The view passes input on to an inner widget, its focus proxy, and mouse events must be
        // sent to that one for the page to see them.
        QWidget* drawn = browser->view()->focusProxy();
        // Two numbers are there only if the element was found; a failure ends this helper, not the
        // test that called it.
        ASSERT_EQ(centre.size(), 2);
        ASSERT_TRUE(drawn);
        const QPointF at(centre[0].toDouble(), centre[1].toDouble());
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The buttons held differ between the two events: left on the press, none on the
            // release, when the button is already up.
            QMouseEvent event(type, at, drawn->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(drawn, &event);
        }
    }

    testsupport::LoopbackHttpServer server;
    AdLandingLinks links;
    QList<QUrl> handedOff;
};

} // namespace

TEST_F(AdBrowserTest, OnlyClickedLinksOfOtherProgramsAndStorePagesLeaveForTheSystem)
{
    const QPointer<AdBrowserDialog> browser = open(at(QStringLiteral("click.ads.test"), QStringLiteral("/go")));
    ASSERT_TRUE(shows(browser, QStringLiteral("/landing")));
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("shop.test")) << "one leading www. goes";

    // One navigation away from the landing page and what it may hand to the system. A case has
    // either clicked or script; script is used when clicked is empty.
    struct Case {
        const char* what;
        // The element the person clicks, or a script that navigates on its own.
        QString clicked;
        QString script;
        // Without a value, nothing may be handed over.
        std::optional<QString> handedOff;
    };
    // The same kind of address appears both clicked and scripted: a clicked mailto: leaves for the
    // system, while a script's does not. A file and this application's own scheme stay even when
    // clicked.
    const QList<Case> cases{
        {"a clicked mail link", QStringLiteral("mailto"), {}, QStringLiteral("mailto:hello@shop.test")},
        {"a clicked phone link", QStringLiteral("tel"), {}, QStringLiteral("tel:+15550100")},
        {"a clicked message link", QStringLiteral("sms"), {}, QStringLiteral("sms:+15550100")},
        {"a clicked store page", QStringLiteral("store"), {}, QStringLiteral("https://apps.apple.com/app/id1")},
        {"a clicked file", QStringLiteral("file"), {}, std::nullopt},
        {"a clicked link of this app", QStringLiteral("app"), {}, std::nullopt},
        {"a script's mail link", {}, QStringLiteral("location.href = 'mailto:script@shop.test'"), std::nullopt},
        {"a script's link of another program", {}, QStringLiteral("location.href = 'otherapp:x'"), std::nullopt},
    };
    for (const Case& test : cases) {
        // The list grows over the cases, so each case compares with the count from before it.
        const qsizetype before = handedOff.size();
        if (test.clicked.isEmpty())
            run(browser, test.script);
        else
            clickElement(browser, test.clicked);
        // Navigations are decided in order: once a later page shows, this one was.
        run(browser, QStringLiteral("setTimeout(() => { location.href = '/next'; }, 300)"));
        // The 300 ms pause gives the tested navigation time to be decided; started at once, the
        // second could replace it while it was still pending.
        ASSERT_TRUE(shows(browser, QStringLiteral("/next"))) << test.what;
        if (test.handedOff) {
            ASSERT_EQ(handedOff.size(), before + 1) << test.what;
            EXPECT_EQ(handedOff.last(), QUrl(*test.handedOff)) << test.what;
        } else {
            EXPECT_EQ(handedOff.size(), before) << test.what;
        }
        // The next case needs the landing page's elements again.
        run(browser, QStringLiteral("history.back()"));
        ASSERT_TRUE(shows(browser, QStringLiteral("/landing"))) << test.what;
    }
    ASSERT_TRUE(browser) << "a page was shown, so the browser stays";

    // target="_blank" asks for a new window; the same view showing /blank proves that it was
    // loaded in place.
    run(browser, QStringLiteral("document.getElementById('blank').click()"));
    EXPECT_TRUE(shows(browser, QStringLiteral("/blank"))) << "a new window opens in the same view";

    browser->openInBrowserAction()->trigger();
    // The action hands over the address on view now, not the one the browser was opened with, and
    // does not close the browser.
    EXPECT_EQ(handedOff.last(), at(QStringLiteral("www.shop.test"), QStringLiteral("/blank")));
    EXPECT_TRUE(browser->isVisible());
    browser->close();
}

TEST_F(AdBrowserTest, AClickAddressThatRedirectsToTheStoreOrMailHandsItOverAndCloses)
{
    const QList<std::pair<QString, QUrl>> redirects{
        {QStringLiteral("/to-store"), QUrl(QStringLiteral("https://apps.apple.com/app/id3"))},
        {QStringLiteral("/to-mail"), QUrl(QStringLiteral("mailto:offers@shop.test"))},
    };
    for (const auto& [path, target] : redirects) {
        // Both paths share one fixture, so the list is emptied to let the whole of it be compared
        // below.
        handedOff.clear();
        const QPointer<AdBrowserDialog> browser = open(at(QStringLiteral("ads.test"), path));
        // The pointer turning null is the sign that the dialog closed and was destroyed.
        ASSERT_TRUE(waitUntil([&] { return !browser; }, std::chrono::seconds(20)))
            << path.toStdString() << ": nothing was left to show";
        // Comparing the whole list also shows that the address was handed over once, not twice.
        EXPECT_EQ(handedOff, QList<QUrl>{target}) << path.toStdString() << ": the ad's click chose it";
    }
}

TEST_F(AdBrowserTest, AClickAddressThatLeadsToThisAppOrAnotherProgramSendsNothingToTheSystemAsksNothingAndCloses)
{
    const QList<std::pair<QString, const char*>> clicks{
        {QStringLiteral("/to-app"), "a link into this app is never an ad's to open"},
        {QStringLiteral("/to-otherapp"), "the ad network's redirect, not the person, chose the program"},
        {QStringLiteral("/calls-otherapp"), "the page's script, not the person, chose the program"},
    };
    for (const auto& [path, why] : clicks) {
        handedOff.clear();
        // Made anew for each path and before the browser opens, so that no question is missed or
        // counted for the wrong path.
        const ShownQuestions questions;
        const QPointer<AdBrowserDialog> browser = open(at(QStringLiteral("ads.test"), path));
        ASSERT_TRUE(waitUntil([&] { return !browser; }, std::chrono::seconds(20)))
            << path.toStdString() << ": nothing was left to show";
        // The address was really requested, so the empty lists below come from a refused
        // navigation and not from a page never fetched.
        EXPECT_FALSE(server.requests(path).isEmpty()) << path.toStdString();
        EXPECT_TRUE(handedOff.isEmpty()) << path.toStdString() << ": " << why;
        EXPECT_EQ(questions.texts(), QStringList()) << path.toStdString() << ": " << why;
    }
}

TEST_F(AdBrowserTest, AClickedLinkOfAnotherProgramAsksAndLeavesOnlyOnOpen)
{
    const ShownQuestions questions;
    const QPointer<AdBrowserDialog> browser = open(at(QStringLiteral("click.ads.test"), QStringLiteral("/go")));
    ASSERT_TRUE(shows(browser, QStringLiteral("/landing")));
    const QUrl otherApp(QStringLiteral("otherapp:x"));

    // Clicks the other program's link, checks the question and answers it with the named button.
    // An ASSERT in a lambda leaves the lambda alone, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    const auto answer = [&](const QString& button) {
        clickElement(browser, QStringLiteral("otherapp"));
        // The click reaches the page asynchronously, so the question is awaited until it exists
        // and is on screen.
        ASSERT_TRUE(waitUntil([&] { return browser->otherAppQuestion() && browser->otherAppQuestion()->isVisible(); }))
            << "no question before " << button.toStdString();
        QMessageBox* question = browser->otherAppQuestion();
        EXPECT_EQ(question->windowModality(), Qt::WindowModal);
        EXPECT_EQ(question->parentWidget(), browser.data());
        // Plain text keeps an address chosen by a page from being drawn as markup.
        EXPECT_EQ(question->textFormat(), Qt::PlainText);
        EXPECT_EQ(question->text(), QStringLiteral("Open in Another App?"));
        EXPECT_EQ(question->informativeText(),
                  QStringLiteral("This page wants to open \u201Cotherapp:x\u201D in another app on this computer."));
        // This holds in the second round too, since Cancel handed nothing over in the first.
        EXPECT_TRUE(handedOff.isEmpty()) << "nothing leaves before the answer";
        QPushButton* chosen = nullptr;
        for (QAbstractButton* offered : question->buttons())
            if (offered->text() == button)
                chosen = qobject_cast<QPushButton*>(offered);
        ASSERT_TRUE(chosen) << button.toStdString();
        chosen->click();
        // Waiting until the question is gone lets the next click raise a new one.
        EXPECT_TRUE(waitUntil([&] { return !browser->otherAppQuestion(); })) << button.toStdString();
    };

    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Cancel")));
    EXPECT_TRUE(handedOff.isEmpty()) << "Cancel opens nothing";
    // Refusing leaves the page where it was, so the same link can be clicked again.
    EXPECT_EQ(browser->view()->url().path(), QStringLiteral("/landing"));

    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Open")));
    EXPECT_EQ(handedOff, QList<QUrl>{otherApp}) << "Open hands the address, and only it, to the system";
    EXPECT_EQ(questions.texts().size(), 2) << "one question for each click";
    EXPECT_TRUE(browser->isVisible()) << "the page stays";
    browser->close();
}

TEST_F(AdBrowserTest, TheNetworksScriptsRunOnlyOnTheLandingSiteAndItsCookiesStayInTheAdsProfile)
{
    // Gives a list that fills as the profile reports cookies. The connection shares ownership of
    // it, so it lives as long as either side needs it, and connecting before loadAllCookies()
    // catches stored cookies as well as later ones.
    const auto cookiesOf = [](QWebEngineProfile* profile) {
        auto names = std::make_shared<QStringList>();
        QObject::connect(profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, profile,
                         [names](const QNetworkCookie& cookie) { names->append(QString::fromUtf8(cookie.name())); });
        profile->cookieStore()->loadAllCookies();
        return names;
    };
    const auto inAds = cookiesOf(AdBrowserDialog::adsProfile());
    // The profile is made with this owner, which is kept until the end of the test so that the
    // profile can still report cookies.
    const auto browserPageOwner = std::make_unique<QObject>();
    const auto inBrowser = cookiesOf(BrowserProfile::makeForPage(browserPageOwner.get()));

    const QPointer<AdBrowserDialog> browser = open(at(QStringLiteral("click.ads.test"), QStringLiteral("/go")));
    ASSERT_TRUE(shows(browser, QStringLiteral("/landing")));
    EXPECT_EQ(browser->landingHost(), QStringLiteral("www.shop.test"));
    EXPECT_EQ(evaluate(browser, QStringLiteral("window.ORVANE_PIXEL_CONFIG.pixel_id")),
              QStringLiteral("4a1c2f90-3b58-4e21-9d0a-5f6c8b1e2a43"));
    // The network's script is fetched after the page's own loading, so its mark is polled for
    // instead of read once.
    EXPECT_TRUE(waitUntil([&] { return evaluate(browser, QStringLiteral("window.pixelLoaded === true")).toBool(); }))
        << "the loader brought the network's script";
    EXPECT_EQ(evaluate(browser, QStringLiteral("typeof orvane")), QStringLiteral("function"));
    EXPECT_TRUE(evaluate(browser, QStringLiteral("navigator.userAgent")).toString().contains(QStringLiteral("Linux")));

    // Leaves the landing site inside the same view, so the page changes its host while the browser
    // stays the same.
    run(browser, QStringLiteral("location.href = '%1'").arg(at(QStringLiteral("other.test"), QStringLiteral("/away")).toString()));
    ASSERT_TRUE(shows(browser, QStringLiteral("/away")));
    EXPECT_EQ(evaluate(browser, QStringLiteral("typeof window.ORVANE_PIXEL_CONFIG")), QStringLiteral("undefined"))
        << "another site gets no script of the network";
    browser->close();

    // The cookie must first be seen in the ads profile; otherwise its absence from the other would
    // prove nothing.
    EXPECT_TRUE(waitUntil([&] { return inAds->contains(QStringLiteral("seen")); }));
    // The condition is never true, so this just runs events for half a second, giving a stray
    // cookie time to be reported before its absence is checked.
    waitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_FALSE(inBrowser->contains(QStringLiteral("seen"))) << "the person's browser never sees the ad's cookie";
}

} // namespace vosk::testing::ad_browser_engine_tests
