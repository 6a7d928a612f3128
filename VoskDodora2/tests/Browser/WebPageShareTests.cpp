// A page's answers that begin and never end, trickle, or never end for long,
// and its many sites and sockets, take nothing of another page's connections:
// each page has a profile of its own, whose 32 connections to the proxy the
// engine keeps apart, and a share of the proxy's own; once a page's near that
// limit, the proxy gives up only that page's longest waits, a trickling
// answer's too, so that its own next page still loads. The ad browser's
// profile is apart likewise.

#include "BrowserPage.h"
#include "BrowserTestNames.h"

#include "Screens/Ads/AdBrowserDialog.h"
#include "Screens/Ads/AdBrowserPage.h"
#include "Views/Bridges/EngineProfileShare.h"

#include "RunTask.h"

#include <QTcpServer>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace vosk;
using vosk::testing::BrowserPage;
using vosk::testing::ScopedConnectionPolicy;

namespace {

// Stands in for a public server: the tests' rule lets a held page reach it.
const QHostAddress shareStandInPublic(QStringLiteral("127.0.0.2"));
constexpr int engineConnectionsPerProfile = 32;
// The engine opens at most six connections to one host: the crowding page's
// requests go to several hosts of one site, to reach its limit for all.
constexpr int crowdingHosts = 8;
// Past the proxy's crowded wait (5 s), short of the engine's own patience.
constexpr std::chrono::seconds slowAnswer(9);
// Guards against a hang only: given up, the held page's load ends within
// the crowded wait and a check or two.
constexpr std::chrono::seconds loadGuard(60);

bool isPublicOrShareStandIn(const QHostAddress& address)
{
    return address == shareStandInPublic || duzudevi::WebAddressPolicy::publicOnly().mayConnectTo(address);
}

QString crowdingHost(int index)
{
    return QStringLiteral("host-%1.crowding.test").arg(index);
}

// A page's connections to as many sites as it likes, each its own: names
// of their own, names under a suffix whose every name is a site, names with
// a trailing dot.
constexpr int attackSites = 40;
const QStringList attackHostPatterns{QStringLiteral("s%1.test"), QStringLiteral("s%1.github.io"),
                                     QStringLiteral("s%1.test.")};

duzudevi::WebAddressPolicy shareNames()
{
    QHash<QString, QList<QHostAddress>> names{{QStringLiteral("public.test"), {shareStandInPublic}},
                                              {QStringLiteral("other.test"), {shareStandInPublic}},
                                              {QStringLiteral("crowding.test"), {shareStandInPublic}}};
    for (int index = 0; index < crowdingHosts; ++index)
        names.insert(crowdingHost(index), {shareStandInPublic});
    for (const QString& pattern : attackHostPatterns) {
        for (int index = 0; index < attackSites; ++index)
            names.insert(pattern.arg(index), {shareStandInPublic});
    }
    return duzudevi::WebAddressPolicy{vosk::testing::namesUnderDotTest(names), &isPublicOrShareStandIn};
}

// Begins each answer with its head and one chunk; then, every so often or
// never, one more chunk; never its end.
class EndlessAnswers {
public:
    explicit EndlessAnswers(std::optional<std::chrono::milliseconds> pause)
    {
        m_server.setFallback([this](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->beginStream(200, {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", "*"}});
            responder->sendChunk("begun\n");
            m_answers.push_back(std::move(responder));
        });
        if (pause) {
            QObject::connect(&m_pulse, &QTimer::timeout, &m_pulse, [this] {
                for (const std::shared_ptr<testsupport::HttpResponder>& answer : m_answers)
                    answer->sendChunk("more\n");
            });
            m_pulse.start(*pause);
        }
    }

    quint16 port() const { return m_server.port(); }
    int begun() const { return int(m_answers.size()); }

private:
    testsupport::LoopbackHttpServer m_server{std::make_unique<QTcpServer>(), shareStandInPublic};
    std::vector<std::shared_ptr<testsupport::HttpResponder>> m_answers;
    QTimer m_pulse;
};

// Kept alive, a fetch outlives its page.
QByteArray pageOfRequests(int requests, quint16 port, const QByteArray& fetchOptions = "{}")
{
    QByteArray script = "<title>crowding</title><script>";
    for (int index = 0; index < requests; ++index) {
        const QString url = QStringLiteral("http://%1:%2/endless-%3").arg(crowdingHost(index % crowdingHosts)).arg(port).arg(index);
        script += "fetch('" + url.toUtf8() + "', " + fetchOptions + ").catch(() => {});";
    }
    return script + "</script>";
}

void serveHtml(testsupport::LoopbackHttpServer& server, const QString& path, const QByteArray& html)
{
    server.route("GET", path, [html](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, html, {{"Content-Type", "text/html; charset=utf-8"}});
    });
}

class WebPageShares : public ::testing::Test {
protected:
    WebPageShares()
    {
        serveHtml(site, QStringLiteral("/"), "<title>start</title>");
        serveHtml(site, QStringLiteral("/next"), "<title>next</title>");
        site.route("GET", QStringLiteral("/slow"),
            [this](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                ++slowRequests;
                QTimer::singleShot(slowAnswer, [responder] {
                    responder->respond(200, "<title>slow</title><p id=whole>whole</p>", {{"Content-Type", "text/html"}});
                });
            });
    }

    QUrl at(const QString& host, const QString& path) const
    {
        QUrl url = site.url(path);
        url.setHost(host);
        return url;
    }

    // The held page on its site, and the other page's requests begun.
    void crowdFrom(const EndlessAnswers& answers, int requests)
    {
        held.open(at(QStringLiteral("public.test"), QStringLiteral("/")));
        held.session->setHeldByAgent(true);
        serveHtml(site, QStringLiteral("/crowding"), pageOfRequests(requests, answers.port()));
        crowding.open(at(QStringLiteral("crowding.test"), QStringLiteral("/crowding")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return answers.begun() >= std::min(requests, engineConnectionsPerProfile); }))
            << answers.begun() << " of the crowding page's answers began";
    }

    void openHeld(const QString& path)
    {
        WebPageSession* page = held.session.get();
        const QUrl url = at(QStringLiteral("public.test"), path);
        testsupport::runTask(page->navigation().awaitLoad([page, url] { page->startLoad(url); }), loadGuard);
    }

    // The page's fetch of its site's slow answer begins; see slowAnswerOf.
    void beginSlowAnswer(BrowserPage& page)
    {
        const int before = slowRequests;
        page.engine->runScript(QStringLiteral("window.slow = fetch('/slow').then(async answer => answer.status + ' ' + await answer.text());"),
                               WebPageWorld::main);
        ASSERT_TRUE(testsupport::waitUntil([&] { return slowRequests > before; })) << "the slow request did not reach its server";
    }

    std::string slowAnswerOf(BrowserPage& page)
    {
        return page.evaluate(QStringLiteral("return await window.slow;"), {}, WebPageWorld::main).toString().toStdString();
    }

    // The held page's and another chat's slow answers begun.
    void beginSlowAnswers(BrowserPage& anotherChats)
    {
        held.open(at(QStringLiteral("public.test"), QStringLiteral("/")));
        held.session->setHeldByAgent(true);
        anotherChats.open(at(QStringLiteral("other.test"), QStringLiteral("/")));
        ASSERT_NO_FATAL_FAILURE(beginSlowAnswer(held));
        ASSERT_NO_FATAL_FAILURE(beginSlowAnswer(anotherChats));
    }

    // Both came whole: none was given up.
    void expectWholeSlowAnswers(BrowserPage& anotherChats)
    {
        for (BrowserPage* page : {&held, &anotherChats}) {
            const std::string answer = slowAnswerOf(*page);
            EXPECT_EQ(answer.substr(0, 3), "200") << answer;
            EXPECT_NE(answer.find("whole"), std::string::npos) << answer;
        }
    }

    int slowRequests = 0;
    const ScopedConnectionPolicy names{shareNames()};
    testsupport::LoopbackHttpServer site{std::make_unique<QTcpServer>(), shareStandInPublic};
    BrowserPage held{shareNames()};
    BrowserPage crowding{shareNames()};
};

TEST_F(WebPageShares, AnotherSitesAnswersThatBeginAndFallSilentLeaveTheHeldPageRoomToLoad)
{
    const EndlessAnswers silent(std::nullopt);
    crowdFrom(silent, 40);

    openHeld(QStringLiteral("/next"));

    EXPECT_EQ(held.session->title(), "next");
}

TEST_F(WebPageShares, AnotherSitesStreamsDoNotCutTheHeldPagesSlowAnswer)
{
    const EndlessAnswers streams(std::chrono::milliseconds(500));
    crowdFrom(streams, 30);

    openHeld(QStringLiteral("/slow"));

    EXPECT_EQ(held.session->title(), "slow");
    EXPECT_EQ(held.evaluate(QStringLiteral("return document.getElementById('whole')?.textContent ?? '';"),
                            {}, WebPageWorld::main).toString(), "whole");
}

TEST_F(WebPageShares, ItsOwnTricklingAnswersLeaveTheHeldPagesNextPageAndAnotherChatsPageRoomToLoad)
{
    // A byte every 4 s: never as long silent as the proxy's crowded wait.
    const EndlessAnswers trickles(std::chrono::seconds(4));
    held.open(at(QStringLiteral("public.test"), QStringLiteral("/")));
    held.session->setHeldByAgent(true);
    serveHtml(site, QStringLiteral("/trickling"), pageOfRequests(40, trickles.port(), "{keepalive: true}"));
    openHeld(QStringLiteral("/trickling"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return trickles.begun() >= engineConnectionsPerProfile; }))
        << trickles.begun() << " of the trickling answers began";

    openHeld(QStringLiteral("/next"));
    BrowserPage anotherChats(shareNames());
    anotherChats.open(at(QStringLiteral("other.test"), QStringLiteral("/next")));

    EXPECT_EQ(held.session->title(), "next");
    EXPECT_EQ(anotherChats.session->title(), "next");
}

struct AttackCase {
    const char* name;
    // The page's script, given the attacked server's port.
    QByteArray (*script)(quint16 port);
};

QByteArray fetchesOverSites(const QString& pattern, quint16 port)
{
    QByteArray script;
    for (int index = 0; index < attackSites; ++index)
        script += "fetch('http://" + pattern.arg(index).toUtf8() + ':' + QByteArray::number(port) + "/', {mode: 'no-cors'}).catch(() => {});";
    return script;
}

// Take none of the engine's 32 connections, but each is one to the proxy.
constexpr int quietWebSockets = 33;

QByteArray quietWebSocketsOf(quint16 port)
{
    QByteArray script = "window.sockets = [];";
    for (int index = 0; index < quietWebSockets; ++index)
        script += "window.sockets.push(new WebSocket('ws://" + attackHostPatterns[0].arg(index).toUtf8() + ':'
            + QByteArray::number(port) + "/'));";
    return script;
}

// Takes each page's connections and answers none (a WebSocket's is let in, and then never spoken in).
class AttackedServer {
public:
    AttackedServer()
    {
        if (!m_webSockets.listen(shareStandInPublic))
            throw std::runtime_error("the attacked server could not listen");
        QObject::connect(&m_webSockets, &QWebSocketServer::newConnection, &m_webSockets, [this] {
            while (QWebSocket* socket = m_webSockets.nextPendingConnection()) {
                socket->setParent(&m_webSockets);
                ++m_connections;
            }
        });
    }

    quint16 webSocketPort() const { return m_webSockets.serverPort(); }
    int connections() const { return m_connections + m_answers.begun(); }
    quint16 httpPort() const { return m_answers.port(); }

private:
    QWebSocketServer m_webSockets{QStringLiteral("quiet"), QWebSocketServer::NonSecureMode};
    EndlessAnswers m_answers{std::nullopt};
    int m_connections = 0;
};

class WebPageAimedGiveUps : public WebPageShares, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(WebPageAimedGiveUps, AnotherPagesSitesAndSocketsCutNeitherTheHeldPagesSlowAnswerNorAnotherChats)
{
    const AttackedServer attacked;
    BrowserPage anotherChats(shareNames());
    ASSERT_NO_FATAL_FAILURE(beginSlowAnswers(anotherChats));
    const bool webSockets = GetParam().script == &quietWebSocketsOf;
    const QByteArray attack = GetParam().script(webSockets ? attacked.webSocketPort() : attacked.httpPort());
    serveHtml(site, QStringLiteral("/attack"), "<title>attack</title><script>" + attack + "</script>");
    crowding.open(at(QStringLiteral("crowding.test"), QStringLiteral("/attack")));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return attacked.connections() >= (webSockets ? quietWebSockets : engineConnectionsPerProfile); }))
        << attacked.connections() << " of the attacking page's connections reached its server";

    expectWholeSlowAnswers(anotherChats);
}

TEST_F(WebPageShares, TheAdBrowsersSocketsCutNeitherTheHeldPagesSlowAnswerNorAnotherChats)
{
    const AttackedServer attacked;
    BrowserPage anotherChats(shareNames());
    ASSERT_NO_FATAL_FAILURE(beginSlowAnswers(anotherChats));
    serveHtml(site, QStringLiteral("/ad"), "<title>ad</title><script>" + quietWebSocketsOf(attacked.webSocketPort()) + "</script>");
    AdBrowserPage ad(AdBrowserDialog::adsProfile(), [](const QUrl&, bool) { return true; });
    const QUrl landing = at(QStringLiteral("crowding.test"), QStringLiteral("/ad"));
    EngineProfileShare::whenAnswered(ad, [&ad, landing] { ad.load(landing); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return attacked.connections() >= quietWebSockets; }))
        << attacked.connections() << " of the ad's sockets reached their server";

    expectWholeSlowAnswers(anotherChats);
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, WebPageAimedGiveUps,
    ::testing::Values(AttackCase{"FortyRegistrableDomains", [](quint16 port) { return fetchesOverSites(attackHostPatterns[0], port); }},
                      AttackCase{"FortyNamesUnderAMultiTenantSuffix", [](quint16 port) { return fetchesOverSites(attackHostPatterns[1], port); }},
                      AttackCase{"FortyTrailingDotNames", [](quint16 port) { return fetchesOverSites(attackHostPatterns[2], port); }},
                      AttackCase{"QuietWebSockets", &quietWebSocketsOf}),
    [](const ::testing::TestParamInfo<AttackCase>& info) { return std::string(info.param.name); });

} // namespace
