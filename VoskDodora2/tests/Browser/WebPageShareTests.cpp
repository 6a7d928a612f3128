// One site's answers that begin and never end, or never end for long, do
// not take a held page's share of the engine's connections to its proxy:
// the engine opens at most 32, and once they near that limit the proxy gives
// up only the waits of the site that holds the most.

#include "BrowserPage.h"
#include "BrowserTestNames.h"

#include "RunTask.h"

#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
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

duzudevi::WebAddressPolicy shareNames()
{
    QHash<QString, QList<QHostAddress>> names{{QStringLiteral("public.test"), {shareStandInPublic}},
                                              {QStringLiteral("crowding.test"), {shareStandInPublic}}};
    for (int index = 0; index < crowdingHosts; ++index)
        names.insert(crowdingHost(index), {shareStandInPublic});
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

QByteArray pageOfRequests(int requests, quint16 port)
{
    QByteArray script = "<title>crowding</title><script>";
    for (int index = 0; index < requests; ++index) {
        const QString url = QStringLiteral("http://%1:%2/endless-%3").arg(crowdingHost(index % crowdingHosts)).arg(port).arg(index);
        script += "fetch('" + url.toUtf8() + "').catch(() => {});";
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
            [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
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

} // namespace
