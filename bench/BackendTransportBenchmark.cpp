// What the backend transport adds to one request: VoskTransport::data (the
// timing recorder, the credential fingerprints and the one log event it
// builds) against a plain HttpClient::send of the same request, both to a
// local server that answers 200 at once. Each is measured with one client
// kept across requests (the connection is reused) and with a new client per
// request (a new connection each time), as the backend calls make one in
// each coroutine. The difference is the transport's own cost.

#include "Core/Backend/VoskTransport.h"

#include "Configuration/Vidiv.h"
#include "Foundation/HttpClient.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <memory>
#include <optional>

namespace {

using duzudevi::HttpClient;
using duzudevi::HttpRequest;
using duzudevi::HttpResponse;

// Answers every request on loopback with a small JSON 200, keeping the
// connection open for the next one.
class AnsweringServer {
public:
    AnsweringServer()
    {
        if (!m_listener.listen(QHostAddress::LocalHost, 0))
            std::abort();
        QObject::connect(&m_listener, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_listener.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_listener.serverPort()).arg(path));
    }

private:
    static void serve(QTcpSocket* socket)
    {
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, received] {
            received->append(socket->readAll());
            // The requests carry no body: a blank line ends each.
            for (qsizetype end = received->indexOf("\r\n\r\n"); end >= 0; end = received->indexOf("\r\n\r\n")) {
                received->remove(0, end + 4);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_listener;
};

// Keeps the transport's events from any sink: only building them is measured.
class CountingLogger final : public duzudevi::VidivLogger {
public:
    void log(duzudevi::VidivLogLevel, const QString&, const duzudevi::LogFields&) override { ++events; }
    void breadcrumb(const QString&, const QString&, duzudevi::VidivLogLevel,
                    const std::optional<duzudevi::LogFields>&) override
    {
    }

    std::atomic<qint64> events = 0;
};

AnsweringServer& server()
{
    static AnsweringServer shared;
    return shared;
}

// A backend request as the account routes send it.
HttpRequest backendRequest()
{
    HttpRequest request;
    request.url = server().url(QStringLiteral("/auth/configs?build_channel=quiverbox"));
    request.method = QByteArrayLiteral("GET");
    request.setHeader("Accept", "application/json");
    request.setHeader("X-Client-Type", "quiver_box");
    request.setHeader("X-App-Version", "0.1.0");
    request.setHeader("Authorization", "Bearer benchmark-access-token-0123456789abcdef");
    return request;
}

QCoro::Task<HttpResponse> plainSend(HttpRequest request, HttpClient* shared)
{
    if (shared)
        co_return co_await shared->send(std::move(request));
    HttpClient client;
    co_return co_await client.send(std::move(request));
}

QCoro::Task<HttpResponse> transportSend(HttpRequest request, HttpClient* shared)
{
    if (shared)
        co_return co_await vosk::VoskTransport::data(std::move(request), shared);
    HttpClient client;
    co_return co_await vosk::VoskTransport::data(std::move(request), &client);
}

QCoro::Task<> keepAnswer(QCoro::Task<HttpResponse> request, std::optional<HttpResponse>* answer)
{
    *answer = co_await std::move(request);
}

// Runs the event loop until the request has its answer. Unlike the tests'
// runTask it leaves no time-out timer behind: thousands of pending timers
// would make every later timer slower to insert, and the numbers with it.
HttpResponse answerOf(QCoro::Task<HttpResponse> request)
{
    std::optional<HttpResponse> answer;
    QCoro::Task<> waiting = keepAnswer(std::move(request), &answer);
    while (!answer)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::move(*answer);
}

template<QCoro::Task<HttpResponse> (*send)(HttpRequest, HttpClient*)>
void requests(benchmark::State& state)
{
    const bool newClientEachTime = state.range(0) != 0;
    HttpClient shared;
    const HttpRequest request = backendRequest();
    int status = 0;
    for (auto _ : state)
        status = answerOf(send(request, newClientEachTime ? nullptr : &shared)).status;
    if (status != 200)
        state.SkipWithError("the local server did not answer 200");
}

void plainHttpClientSend(benchmark::State& state)
{
    requests<plainSend>(state);
}

void voskTransportData(benchmark::State& state)
{
    requests<transportSend>(state);
}

void perRequest(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("new_client")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
}

} // namespace

BENCHMARK(plainHttpClientSend)->Apply(perRequest);
BENCHMARK(voskTransportData)->Apply(perRequest);

int main(int argc, char** argv)
{
    // The server, the clients and the coroutines all run on this thread's event loop.
    QCoreApplication application(argc, argv);
    const auto logger = std::make_shared<CountingLogger>();
    duzudevi::Vidiv::setLogger(logger);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return logger->events > 0 ? 0 : 1;
}
