// The cost of the browser's proxy: a page and its 100 subresources (2 KiB
// each) loaded from a loopback server on a thread of its own, by an HTTP
// client as a browser loads them (six connections to the host, each kept
// alive where the far side allows), once through the proxy and once
// directly, side by side: the pairs alternate which goes first, and the
// medians of the loads compare. The proxy sends each request on the server
// connection the last one to the host left open, or on a new one. Goal:
// through the proxy at most 1.3x the direct load, under load too.
//
// - `pageThroughTheProxyAndDirectly`: the median proxied load's time; the
//   counters `direct_ms`, `proxied_ms` (medians) and `ratio`.

#include "Core/WebProxy/WebConnectionProxy.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int subresources = 100;
constexpr int pairs = 15;

QByteArray pageOfSubresources()
{
    QByteArray html = "<title>subresources</title>";
    for (int index = 0; index < subresources; ++index)
        html += "<img src='/asset-" + QByteArray::number(index) + ".png'>";
    return html;
}

// The loopback server, made, run and ended on a thread of its own, as a
// server in another process would answer.
class ServerThread {
public:
    ServerThread()
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(&m_context, [this] { start(); }, Qt::BlockingQueuedConnection);
    }

    ~ServerThread()
    {
        QMetaObject::invokeMethod(&m_context, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    QUrl url(const QString& path) const { return m_url.resolved(QUrl(path)); }

private:
    void start()
    {
        m_server = std::make_unique<testsupport::LoopbackHttpServer>();
        m_server->setFallback([](const testsupport::HttpRequest& request, std::shared_ptr<testsupport::HttpResponder> responder) {
            if (request.path == u"/")
                responder->respond(200, pageOfSubresources(), {{"Content-Type", "text/html"}});
            else
                responder->respond(200, QByteArray(2048, 'x'), {{"Content-Type", "image/png"}});
        });
        m_url = m_server->url();
    }

    QThread m_thread;
    QObject m_context;
    std::unique_ptr<testsupport::LoopbackHttpServer> m_server;
    QUrl m_url;
};

// One load of the page: the page, then all its subresources at once.
class PageLoad {
public:
    PageLoad(QNetworkAccessManager& client, const ServerThread& server)
        : m_client(client)
        , m_server(server)
    {
    }

    ~PageLoad()
    {
        // A load given up leaves no reply to call it back.
        for (const QPointer<QNetworkReply>& reply : std::as_const(m_replies)) {
            if (reply) {
                reply->disconnect();
                reply->abort();
                reply->deleteLater();
            }
        }
    }

    PageLoad(const PageLoad&) = delete;
    PageLoad& operator=(const PageLoad&) = delete;

    // The seconds it took, or nothing when a request failed.
    std::optional<double> run()
    {
        QElapsedTimer timer;
        timer.start();
        fetch(QStringLiteral("/"));
        if (!testsupport::waitUntil([this] { return m_left == 0; }) || m_failed)
            return std::nullopt;
        return double(timer.nsecsElapsed()) / 1e9;
    }

private:
    void fetch(const QString& path)
    {
        ++m_left;
        QNetworkReply* reply = m_client.get(QNetworkRequest(m_server.url(path)));
        m_replies.append(reply);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, path] {
            reply->deleteLater();
            m_failed = m_failed || reply->error() != QNetworkReply::NoError || reply->readAll().isEmpty();
            if (path == u"/" && !m_failed) {
                for (int index = 0; index < subresources; ++index)
                    fetch(QStringLiteral("/asset-%1.png").arg(index));
            }
            --m_left;
        });
    }

    QNetworkAccessManager& m_client;
    const ServerThread& m_server;
    QList<QPointer<QNetworkReply>> m_replies;
    int m_left = 0;
    bool m_failed = false;
};

std::optional<double> loadPage(QNetworkAccessManager& client, const ServerThread& server)
{
    return PageLoad(client, server).run();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void pageThroughTheProxyAndDirectly(benchmark::State& state)
{
    ServerThread server;
    vosk::WebConnectionProxy proxy;
    if (!proxy.start()) {
        state.SkipWithError("the proxy could not listen");
        return;
    }
    QNetworkAccessManager direct;
    direct.setProxy(QNetworkProxy::NoProxy);
    QNetworkAccessManager proxied;
    proxied.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
    // A first load each, for the connections and caches a browser would have warm.
    if (!loadPage(direct, server) || !loadPage(proxied, server)) {
        state.SkipWithError("a first load failed");
        return;
    }
    for (auto _ : state) {
        std::vector<double> directTimes;
        std::vector<double> proxiedTimes;
        for (int pair = 0; pair < pairs; ++pair) {
            const bool directFirst = pair % 2 == 0;
            const std::optional<double> first = loadPage(directFirst ? direct : proxied, server);
            const std::optional<double> second = loadPage(directFirst ? proxied : direct, server);
            if (!first || !second) {
                state.SkipWithError("a load failed");
                return;
            }
            directTimes.push_back(directFirst ? *first : *second);
            proxiedTimes.push_back(directFirst ? *second : *first);
        }
        const double directMedian = median(directTimes);
        const double proxiedMedian = median(proxiedTimes);
        state.SetIterationTime(proxiedMedian);
        state.counters["direct_ms"] = directMedian * 1000;
        state.counters["proxied_ms"] = proxiedMedian * 1000;
        state.counters["ratio"] = proxiedMedian / directMedian;
        std::printf("%d pairs: direct %.2f ms, through the proxy %.2f ms, ratio %.2f (goal 1.3 or less)\n", pairs,
                    directMedian * 1000, proxiedMedian * 1000, proxiedMedian / directMedian);
    }
}

BENCHMARK(pageThroughTheProxyAndDirectly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
