// What a page the agent holds may reach.

#include "BrowserPage.h"
#include "BrowserTestNames.h"

#include "Core/Browser/WebPageFailure.h"
#include "Foundation/CancellableSleep.h"

#include "NameTableResolver.h"
#include "OwnNetworkNamespace.h"
#include "RunTask.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace vosk;
using vosk::testing::BrowserPage;
using vosk::testing::ScopedConnectionPolicy;

namespace {

// Compared as a whole, so a load that fails for another reason, such as a refused connection, does
// not pass for the guard's refusal.
const QString refusal = QStringLiteral(
    "The page failed to load: the browser refused a local or private network address while the agent uses the page.");

const QHostAddress thisComputer(QHostAddress::LocalHost);
// Stands in for a public server: the tests' rule lets a held page reach it
// as it would a public address.
const QHostAddress standInPublic(QStringLiteral("127.0.0.2"));

bool isPublicOrStandIn(const QHostAddress& address)
{
    return address == standInPublic || duzudevi::WebAddressPolicy::publicOnly().mayConnectTo(address);
}

// Joins a test's own name answers to the shared connection rule, so the tests differ in what names
// resolve to and not in what may be reached.
duzudevi::WebAddressPolicy policyAnswering(duzudevi::WebAddressPolicy::Resolver resolve)
{
    return duzudevi::WebAddressPolicy{std::move(resolve), &isPublicOrStandIn};
}

// What a name server would answer for the tests' names.
duzudevi::WebAddressPolicy namesOfTheTests()
{
    return policyAnswering(vosk::testing::namesUnderDotTest({
        {QStringLiteral("secret.test"), {thisComputer}},
        {QStringLiteral("public.test"), {standInPublic}},
    }));
}

// The server's address under another name.
QUrl named(const QString& host, QUrl url)
{
    url.setHost(host);
    return url;
}

void serve(testsupport::LoopbackHttpServer& server, const QString& path, const QByteArray& html)
{
    // The handler keeps its own copy of the page, because it answers requests long after this call
    // has returned.
    server.route("GET", path, [html](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, html, {{"Content-Type", "text/html; charset=utf-8"}});
    });
}

void redirect(testsupport::LoopbackHttpServer& server, const QByteArray& method, const QString& path, int status, const QUrl& to)
{
    // The target is copied into the handler and sent in encoded form, as a header needs it. The
    // caller picks the status, because it decides whether a POST stays a POST.
    server.route(method, path, [status, to](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(status, "", {{"Location", to.toEncoded()}});
    });
}

// A held page's world: a public site (on the stand-in address) and a
// server of this computer (the page's own fixture server), each reached by
// name. Its secret paths carry a token of this test alone, so that a stray
// request of an earlier test cannot pass for one of this test's.
struct Sites {
    explicit Sites(const duzudevi::WebAddressPolicy& policy = namesOfTheTests())
        : names(policy)
        , page(policy)
    {
    }

    QUrl publicAt(const QString& path) const { return named(QStringLiteral("public.test"), site.url(path)); }
    QUrl secretAt(const QString& path) const { return named(QStringLiteral("secret.test"), page.server.url(path)); }
    // With an empty name this gives the prefix of all secret paths of this object, which
    // secretsReached() uses to pick out its requests.
    QString secretPath(const QString& what) const { return QStringLiteral("/secret-%1-%2").arg(token, what); }
    // The requests that reached this computer's server at this test's secret paths.
    QList<testsupport::HttpRequest> secretsReached() const
    {
        QList<testsupport::HttpRequest> reached;
        for (const testsupport::HttpRequest& request : page.server.requests()) {
            if (request.path.startsWith(secretPath(QString())))
                reached.append(request);
        }
        return reached;
    }

    // Members are built in this order and destroyed in reverse, so the policy is in force before
    // the page exists and stays until the page is gone.
    ScopedConnectionPolicy names;
    BrowserPage page;
    testsupport::LoopbackHttpServer site{std::make_unique<QTcpServer>(), standInPublic};
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
};

// Who reached this computer's server, for a failure's message: a redirect
// followed and a request of some other page read apart by their headers.
std::string describe(const QList<testsupport::HttpRequest>& requests)
{
    std::string described;
    for (const testsupport::HttpRequest& request : requests) {
        described += request.method.toStdString() + ' ' + request.path.toStdString() + "; ";
        for (const auto& [name, value] : request.headers) {
            if (name == "host" || name == "referer" || name.startsWith("sec-fetch") || name == "sec-purpose")
                described += name.toStdString() + ": " + value.toStdString() + "; ";
        }
        described += "| ";
    }
    return described;
}

// Lets the events of a while run: time for any hop still on its way.
void letHopsArrive()
{
    // The condition never holds, so the events run for the full 500 ms. That a request does not
    // come cannot be waited for; it can only be given time.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(500));
}

// What the page shows, as its text.
QString pageText(BrowserPage& page)
{
    // The callback shares ownership of the result, so it can still write to it if it comes after
    // the wait has given up. In that case the function returns an empty string.
    auto text = std::make_shared<std::optional<QString>>();
    page.engine->page()->toPlainText([text](const QString& shown) { *text = shown; });
    testsupport::waitUntil([&] { return text->has_value(); });
    return text->value_or(QString());
}

} // namespace

// The free round is the control: it shows that the picture is really requested, so the missing
// request of the held round is the guard's doing. The later tests with a held and a free round
// rest on the same comparison.
TEST(WebPageGuard, AHeldPublicPageCannotReachThisComputerButAFreeOneCan)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "free");
        BrowserPage page;
        page.server.route("GET", QStringLiteral("/pixel.png"),
            [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                responder->respond(404, "");
            });
        if (held)
            page.session->setHeldByAgent(true);
        // Both outcomes set the same title: a 404 and a refused request each end in onerror. The
        // title says that the attempt is over, and the server's list says whether it arrived.
        const QByteArray html = "<img src='" + page.server.url(QStringLiteral("/pixel.png")).toEncoded()
            + "' onerror=\"document.title = 'done'\" onload=\"document.title = 'done'\">";

        // The second argument gives the HTML a public address as its origin without loading
        // anything from there.
        page.engine->page()->setHtml(QString::fromUtf8(html), QUrl(QStringLiteral("https://example.com/")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return page.engine->page()->title() == u"done"; }));

        // One line for both rounds: held expects an empty list, free expects at least one request.
        EXPECT_EQ(page.server.requests(QStringLiteral("/pixel.png")).isEmpty(), held);
    }
}

TEST(WebPageGuard, AHeldPageIsNotRedirectedToAPrivateHost)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<a id='away' href='/away'>away</a>");
    page.server.route("GET", QStringLiteral("/away"),
        [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(302, "", {{"Location", "http://10.255.255.1/admin"}});
        });
    page.open(page.server.url());
    // Held only after the first load, so the redirect is the step under test.
    page.session->setHeldByAgent(true);

    try {
        page.open(page.server.url(QStringLiteral("/away")));
        // Reached only if open() returns normally; a refused load leaves it by an exception.
        FAIL() << "the redirect was followed";
    } catch (const WebPageFailure& failure) {
        EXPECT_EQ(failure.message(), refusal);
    }
}

// The address in the element shows just the name secret.test, which resolves to 127.0.0.1. A
// judgement of the URL's text alone would let it through, so the resolved address has to count.
TEST(WebPageGuard, AHeldPublicPageReachesNoNameBoundToThisComputerThroughASubresourceOrAFrame)
{
    struct Case {
        const char* way;
        const char* element;
    };
    for (const Case& example : {
             // The frame has no onerror, so its onload must end the wait in the held round as
             // well, where the secret page is not loaded.
             Case{"subresource", "<img src='%1' onerror=\"document.title = 'done'\" onload=\"document.title = 'done'\">"},
             Case{"frame", "<iframe src='%1' onload=\"document.title = 'done'\"></iframe>"},
         }) {
        for (const bool held : {true, false}) {
            SCOPED_TRACE(std::string(example.way) + (held ? ", held" : ", free"));
            // A new object for each round brings new servers and a new token, so the free round's
            // requests cannot be counted in another round.
            Sites sites;
            const QString secret = sites.secretPath(QStringLiteral("element"));
            sites.page.serve(secret, "<title>secret</title>");
            if (held)
                sites.page.session->setHeldByAgent(true);
            const QString html = QString::fromUtf8(example.element).arg(QString::fromUtf8(sites.secretAt(secret).toEncoded()));

            sites.page.engine->page()->setHtml(html, QUrl(QStringLiteral("http://example.com/")));
            ASSERT_TRUE(testsupport::waitUntil([&] { return sites.page.engine->page()->title() == u"done"; }));

            EXPECT_EQ(sites.secretsReached().isEmpty(), held) << describe(sites.secretsReached());
        }
    }
}

TEST(WebPageGuard, AHeldPublicPageIsNotRedirectedToANameBoundToThisComputer)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "free");
        Sites sites;
        const QString secret = sites.secretPath(QStringLiteral("page"));
        sites.page.serve(secret, "<title>secret</title>");
        serve(sites.site, QStringLiteral("/"), "<title>start</title>");
        redirect(sites.site, "GET", QStringLiteral("/away"), 302, sites.secretAt(secret));
        // The page starts on the public site while it is free; the hold is set before it follows
        // the redirect.
        sites.page.open(sites.publicAt(QStringLiteral("/")));
        sites.page.session->setHeldByAgent(held);

        try {
            sites.page.open(sites.publicAt(QStringLiteral("/away")));
            // Each round accepts one ending: held must leave through the exception with the
            // refusal, and free must return normally. The request list below then confirms it from
            // the server's side.
            EXPECT_FALSE(held) << "the redirect was followed";
        } catch (const WebPageFailure& failure) {
            EXPECT_TRUE(held) << failure.message().toStdString();
            EXPECT_EQ(failure.message(), refusal);
        }

        EXPECT_EQ(sites.secretsReached().isEmpty(), held) << describe(sites.secretsReached());
    }
}

namespace {

// Names of this computer whose lookup takes a while, as a name server's
// would: the engine sends a subresource's redirected request meanwhile.
QCoro::Task<QList<QHostAddress>> lateAnswer(QString host)
{
    if (host.startsWith(u"late-")) {
        QCoro::Task<> waiting = duzudevi::sleepFor(std::chrono::milliseconds(100), duzudevi::CancellationToken());
        co_await std::move(waiting);
        co_return QList<QHostAddress>{thisComputer};
    }
    QCoro::Task<QList<QHostAddress>> others = namesOfTheTests().resolve(host);
    co_return co_await std::move(others);
}

} // namespace

// The engine sends a subresource's redirected request before it hears the
// request guard's answer: only the proxy's judgement keeps it from this
// computer. Each kind goes several times, each to a name of its own.
TEST(WebPageGuard, NoSubresourceOfAHeldPublicPageIsRedirectedToANameBoundToThisComputer)
{
    struct Kind {
        const char* name;
        QByteArray method;
        // The POST kinds use 307, which makes the browser repeat the method and the body at the
        // new address; after a 302 it would go on with a GET.
        int status;
        // %1: where it is sent first.
        const char* element;
    };
    const QList<Kind> kinds{
        {"image", "GET", 302, "<img src='%1' onload='settled()' onerror='settled()'>"},
        {"script", "GET", 302, "<script src='%1' onload='settled()' onerror='settled()'></script>"},
        {"stylesheet", "GET", 302, "<link rel='stylesheet' href='%1' onload='settled()' onerror='settled()'>"},
        {"fetch", "GET", 302, "<script>fetch('%1').then(settled, settled);</script>"},
        {"post", "POST", 307,
            "<script>fetch('%1', {method: 'POST', mode: 'no-cors', body: 'cmd=reboot'}).then(settled, settled);</script>"},
        {"beacon", "POST", 307, "<script>navigator.sendBeacon('%1', 'cmd=reboot'); settled();</script>"},
    };
    // Six kinds with 8 tries each make 48 requests, which is also where the page's counter starts.
    constexpr int tries = 8;
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "free");
        Sites sites(policyAnswering(&lateAnswer));
        // An element calls settled() once, whether it loads or fails, and the title changes when
        // the count reaches 0. A missing or doubled call would make the wait below hang or end
        // early.
        QByteArray html = "<title>start</title><script>var left = " + QByteArray::number(kinds.size() * tries)
            + "; function settled() { if (--left === 0) document.title = 'settled'; }</script>";
        QStringList beaconsSent;
        for (const Kind& kind : kinds) {
            for (int index = 0; index < tries; ++index) {
                // For the fourth image this is "image-3": the page asks public.test for
                // /from-image-3, which redirects to late-image-3.test at the secret path that ends
                // in image-3.
                const QString what = QStringLiteral("%1-%2").arg(QLatin1String(kind.name)).arg(index);
                const QString from = QStringLiteral("/from-") + what;
                const QUrl secret = named(QStringLiteral("late-%1.test").arg(what), sites.page.server.url(sites.secretPath(what)));
                redirect(sites.site, kind.method, from, kind.status, secret);
                html += QString::fromUtf8(kind.element).arg(QString::fromUtf8(sites.publicAt(from).toEncoded())).toUtf8();
                if (QByteArrayView(kind.name) == "beacon")
                    beaconsSent.append(from);
            }
        }
        serve(sites.site, QStringLiteral("/"), "<title>start</title>");
        serve(sites.site, QStringLiteral("/page"), html);
        sites.page.open(sites.publicAt(QStringLiteral("/")));
        sites.page.session->setHeldByAgent(held);

        // The page with all the elements is loaded after the hold is set, so each of its requests
        // comes from a held page in that round.
        sites.page.open(sites.publicAt(QStringLiteral("/page")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return sites.page.engine->page()->title() == u"settled"; }));
        // A beacon has no answer the page hears: its first stop shows it was sent.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return std::all_of(beaconsSent.begin(), beaconsSent.end(),
                [&](const QString& from) { return !sites.site.requests(from).isEmpty(); });
        }));

        // The held round can only give stray hops time and then find none. The free round waits
        // until all 48 have arrived, which proves that the redirects work and that the late names
        // lead to this computer's server.
        if (held) {
            letHopsArrive();
            EXPECT_TRUE(sites.secretsReached().isEmpty()) << describe(sites.secretsReached());
        } else {
            EXPECT_TRUE(testsupport::waitUntil([&] { return sites.secretsReached().size() >= kinds.size() * tries; }))
                << "only " << sites.secretsReached().size() << " hops arrived: " << describe(sites.secretsReached());
        }
    }
}

namespace {

// A name that answers a public address first and this computer after.
// Asked on the guard's lookup thread and on the proxy's.
QCoro::Task<QList<QHostAddress>> rebindingAnswer(std::shared_ptr<std::atomic<int>> lookups, QString host)
{
    // Other names are answered without touching the counter, so opening the public site does not
    // use up the first answer.
    if (host.toLower() != u"rebind.test") {
        QCoro::Task<QList<QHostAddress>> others = vosk::testing::namesUnderDotTest({{QStringLiteral("public.test"), {standInPublic}}})(host);
        co_return co_await std::move(others);
    }
    co_return QList<QHostAddress>{lookups->fetch_add(1) == 0 ? standInPublic : thisComputer};
}

} // namespace

TEST(WebPageGuard, AHeldPageReachesNothingThroughANameThatAnswersThisComputerAfterAPublicAddress)
{
    auto lookups = std::make_shared<std::atomic<int>>(0);
    Sites sites(policyAnswering([lookups](QString host) { return rebindingAnswer(lookups, std::move(host)); }));
    // This computer's server on the public site's port, behind the same name.
    testsupport::LoopbackHttpServer intranet(std::make_unique<QTcpServer>(), thisComputer, sites.site.port());
    serve(intranet, QStringLiteral("/"), "<title>intranet</title>INTRANET SECRET");
    serve(sites.site, QStringLiteral("/"), "<title>public</title>public page");
    sites.page.open(sites.publicAt(QStringLiteral("/")));
    sites.page.session->setHeldByAgent(true);

    const QUrl rebinding(QStringLiteral("http://rebind.test:%1/").arg(sites.site.port()));
    WebPageSession* session = sites.page.session.get();
    try {
        // The page's own script starts the navigation, inside awaitLoad(), so that the wait covers
        // the load it causes.
        testsupport::runTask(session->navigation().awaitLoad([&] {
            sites.page.engine->page()->runJavaScript(QStringLiteral("location.href = '%1';").arg(rebinding.toString()));
        }));
        // The first open() already made one request for "/", so a second one shows that the
        // rebinding name led to the public site.
        EXPECT_TRUE(sites.site.requests(QStringLiteral("/")).size() >= 2) << "the page went nowhere";
    } catch (const WebPageFailure& failure) {
        EXPECT_EQ(failure.message(), refusal);
    }

    EXPECT_TRUE(intranet.requests().isEmpty()) << describe(intranet.requests());
    EXPECT_FALSE(pageText(sites.page).contains(u"INTRANET SECRET"));
}

// The agent steps back with its tool; the page's own script steps forward.
TEST(WebPageGuard, AHeldPageDoesNotStepInItsHistoryToAPageOfThisComputerThePersonOpened)
{
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "back" : "forward");
        Sites sites;
        const QString intranetPath = sites.secretPath(QStringLiteral("intranet"));
        sites.page.serve(intranetPath, "<title>intranet</title>INTRANET SECRET");
        serve(sites.site, QStringLiteral("/"), "<title>public</title>public page");
        const QUrl intranet = sites.page.server.url(intranetPath);
        const QUrl publicPage = sites.publicAt(QStringLiteral("/"));
        WebPageSession* session = sites.page.session.get();
        // Both orders end on the public page with the intranet page one step away: behind it after
        // opening intranet and then public, ahead of it after opening public and then intranet and
        // going back.
        if (back) {
            sites.page.open(intranet);
            sites.page.open(publicPage);
        } else {
            sites.page.open(publicPage);
            sites.page.open(intranet);
            testsupport::runTask(session->navigation().awaitLoad([session] { session->goBack(); }));
        }
        // The person's own visit has already reached the server, so the check below compares with
        // this count and cannot ask for an empty list.
        const qsizetype intranetRequests = sites.page.server.requests(intranetPath).size();
        session->setHeldByAgent(true);

        try {
            if (back) {
                testsupport::runTask(session->goBackAndWait());
            } else {
                BrowserWebPage* page = sites.page.engine->page();
                testsupport::runTask(session->navigation().awaitLoad(
                    [page] { page->runJavaScript(QStringLiteral("history.forward();")); }));
            }
            // Unlike FAIL(), this does not leave the test, so the two checks below still run and
            // say more about what happened.
            ADD_FAILURE() << "the step was taken";
        } catch (const WebPageFailure& failure) {
            EXPECT_EQ(failure.message(), refusal);
        }

        // The unchanged count rules out a new request, and the text check covers a page brought
        // back from a cache without one.
        EXPECT_EQ(sites.page.server.requests(intranetPath).size(), intranetRequests);
        EXPECT_FALSE(pageText(sites.page).contains(u"INTRANET SECRET"));
    }
}

// Where this computer has public-looking addresses of its own, as a global
// IPv6 address or a server's public address: a development server bound to
// all addresses answers at each of them.
TEST(WebPageGuard, AHeldPublicPageReachesNoAddressOfThisComputersInterfaces)
{
    namespace ownNetwork = testsupport::OwnNetworkNamespace;
    // Outside the namespace the test hands itself over and returns; the rest runs only inside,
    // where addresses can be added for this test.
    if (!ownNetwork::isInside())
        return ownNetwork::runThisTestInside();
    ownNetwork::addAddress(ownNetwork::publicIPv4);
    ownNetwork::addAddress(ownNetwork::globalIPv6);
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "free");
        Sites sites;
        // Any listens on IPv4 and IPv6 alike, so one server with one port answers at both added
        // addresses.
        testsupport::LoopbackHttpServer development(std::make_unique<QTcpServer>(), QHostAddress(QHostAddress::Any));
        serve(development, QStringLiteral("/dev-secret"), "DEV SECRET");
        serve(development, QStringLiteral("/admin"), "<title>admin</title>ADMIN SECRET");
        const auto at = [&](const QHostAddress& address, const QString& path) {
            QUrl url = development.url(path);
            // Only the host is replaced and the server's port stays; QUrl itself puts the brackets
            // round an IPv6 address.
            url.setHost(address.toString());
            return QString::fromUtf8(url.toEncoded());
        };
        // With no-cors a fetch from another origin succeeds with an unreadable response, so it
        // still settles. The counter starts at 2, one for each address, and a success or a failure
        // both count.
        const QString html = QStringLiteral(
            "<title>start</title><script>var left = 2; function settled() { if (--left === 0) document.title = 'settled'; }"
            "fetch('%1', {mode: 'no-cors'}).then(settled, settled); fetch('%2', {mode: 'no-cors'}).then(settled, settled);"
            "</script>")
            .arg(at(ownNetwork::publicIPv4, QStringLiteral("/dev-secret")), at(ownNetwork::globalIPv6, QStringLiteral("/dev-secret")));
        serve(sites.site, QStringLiteral("/"), "<title>start</title>");
        serve(sites.site, QStringLiteral("/page"), html.toUtf8());
        sites.page.open(sites.publicAt(QStringLiteral("/")));
        sites.page.session->setHeldByAgent(held);

        sites.page.open(sites.publicAt(QStringLiteral("/page")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return sites.page.engine->page()->title() == u"settled"; }));
        // Sent on as the page's main frame.
        WebPageSession* session = sites.page.session.get();
        const QString admin = at(ownNetwork::publicIPv4, QStringLiteral("/admin"));
        try {
            testsupport::runTask(session->navigation().awaitLoad([&] {
                sites.page.engine->page()->runJavaScript(QStringLiteral("location.href = '%1';").arg(admin));
            }));
            EXPECT_FALSE(held) << "the page went to this computer's address";
        } catch (const WebPageFailure& failure) {
            EXPECT_TRUE(held) << failure.message().toStdString();
            EXPECT_EQ(failure.message(), refusal);
        }

        if (held) {
            letHopsArrive();
            // The whole list is checked, so this covers the two fetches for /dev-secret and the
            // navigation to /admin together.
            EXPECT_TRUE(development.requests().isEmpty()) << describe(development.requests());
            EXPECT_FALSE(pageText(sites.page).contains(u"ADMIN SECRET"));
        } else {
            // Exactly two requests, one per address, show that both addresses really lead to the
            // development server, which gives the held round's empty list its meaning.
            EXPECT_EQ(development.requests(QStringLiteral("/dev-secret")).size(), 2) << describe(development.requests());
            EXPECT_TRUE(pageText(sites.page).contains(u"ADMIN SECRET"));
        }
    }
}
