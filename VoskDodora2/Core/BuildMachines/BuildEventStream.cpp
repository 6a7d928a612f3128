/*
 * Follows a remote job through as many connections as it takes and turns the way they end into one
 * outcome. follow() owns the line reader and the time of the last event, and lends both to
 * readConnection() for each connection. There a ConnectionReader feeds the chunks to the line
 * reader and notes why it cut the exchange. follow() then decides from that result whether to
 * finish, give up or connect again with the last event id.
 */
#include "Core/BuildMachines/BuildEventStream.h"

#include "Configuration/Vidiv.h"
#include "Core/BuildMachines/BuildEventLines.h"
#include "Core/BuildMachines/BuildMachineAddress.h"
#include "Core/BuildMachines/InstanceProviderError.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpExchange.h"

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>

#include <limits>
#include <memory>

namespace vosk::BuildEventStream {

// How one connection ended. Outside the file-local names, since the
// coroutine frames that hold it belong to a function seen elsewhere.
enum class Connection { exitCode, noExitCode, dropped, refused, silent };

namespace {

using namespace std::chrono_literals;

// Failures in a row, not in total: a dropped connection that brought an event sets the count back
// to zero.
constexpr int attemptLimit = 3;
constexpr std::chrono::minutes silenceLimit{30};

const QString lostText = QStringLiteral("Lost the connection to the build machine before the job finished.");

void logDropped(const duzudevi::HttpError& failure)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Build log stream dropped"),
                                   {{QStringLiteral("action"), QStringLiteral("exec_events")},
                                    {QStringLiteral("code"), int(failure.kind())},
                                    {QStringLiteral("error"), failure.message()}});
}

// Reads one connection to its end. The reader hears every chunk as it
// comes; the exchange is cut once the exit code came, the answer is not a
// stream, or the stream stayed silent too long.
class ConnectionReader {
public:
    // Keeps references to the caller's line reader and time, so both must outlive this object.
    ConnectionReader(BuildEventLines& lines, duzudevi::BootClock::Source clock, std::chrono::nanoseconds& lastEvent)
        : m_lines(lines), m_clock(std::move(clock)), m_lastEvent(lastEvent)
    {
    }

    void listen(duzudevi::HttpExchange* exchange)
    {
        // The exchange is also the context object, so the connection goes away with it.
        QObject::connect(exchange, &duzudevi::HttpExchange::responseReceived, exchange,
                         [this, exchange](const duzudevi::HttpResponse& head) { receiveHead(exchange, head.status); });
        QObject::connect(exchange, &duzudevi::HttpExchange::bodyReceived, exchange,
                         [this, exchange](const QByteArray& chunk) { receiveChunk(exchange, chunk); });
    }

    // Called once the exchange has finished. A stream that closed in good order without an exit
    // code counts as dropped, just as one that failed does.
    Connection result(const duzudevi::HttpExchange& exchange) const
    {
        // Asked first, so that a cut made by this reader is not taken for a cancellation by the
        // caller.
        if (m_result)
            return *m_result;
        if (!exchange.failure())
            return Connection::dropped;
        if (exchange.failure()->kind() == duzudevi::HttpError::Kind::cancelled)
            throw duzudevi::CancelledError();
        logDropped(*exchange.failure());
        return Connection::dropped;
    }

private:
    void receiveHead(duzudevi::HttpExchange* exchange, int status)
    {
        if (status == 200)
            return;
        // A 204 ends the job for good, while any other status but 200 is a refusal that follow()
        // may try again.
        m_result = status == 204 ? Connection::noExitCode : Connection::refused;
        exchange->cancel();
    }

    void receiveChunk(duzudevi::HttpExchange* exchange, const QByteArray& chunk)
    {
        // Once a result stands, further chunks are ignored, so the body of a refused answer is
        // never read as events.
        if (m_result)
            return;
        const qint64 before = m_lines.eventCount();
        if (m_lines.append(chunk)) {
            m_result = Connection::exitCode;
            exchange->cancel();
            return;
        }
        // Only a new event moves the time forward; repeats and lines that complete no event leave
        // the count as it was.
        if (m_lines.eventCount() != before)
            m_lastEvent = m_clock();
        // Checked when a chunk arrives, so a stream that keeps sending bytes without events ends
        // here too. The time is kept by follow(), so the silence adds up across reconnects: 20
        // minutes on one connection and 10 on the next reach the limit.
        if (m_clock() - m_lastEvent >= silenceLimit) {
            m_result = Connection::silent;
            exchange->cancel();
        }
    }

    BuildEventLines& m_lines;
    duzudevi::BootClock::Source m_clock;
    std::chrono::nanoseconds& m_lastEvent;
    std::optional<Connection> m_result;
};

duzudevi::HttpRequest streamRequest(const QUrl& url, const QString& token, qint64 lastEventID)
{
    duzudevi::HttpRequest request = BuildMachineAddress::request(url, "GET", token, std::chrono::seconds(300));
    // A job may run for longer than any fixed total, so only the 300 seconds remain, as the idle
    // limit.
    request.totalTimeout = duzudevi::HttpRequest::unlimited;
    // The body is the whole log, whose length is not known beforehand.
    request.maximumBodyBytes = std::numeric_limits<qint64>::max();
    request.setHeader("Accept", "text/event-stream");
    // At -1 no event has carried an id yet, so there is no place to resume from and the header
    // stays out.
    if (lastEventID >= 0)
        request.setHeader("Last-Event-ID", QByteArray::number(lastEventID));
    return request;
}

// The pointers lead into the frame of follow(), which waits for this task and so outlives it.
QCoro::Task<Connection> readConnection(duzudevi::HttpRequest request, BuildEventLines* lines,
                                       BuildMachineContext context, std::chrono::nanoseconds* lastEvent,
                                       duzudevi::CancellationToken cancellation)
{
    duzudevi::HttpClient client;
    const std::unique_ptr<duzudevi::HttpExchange> exchange(client.start(std::move(request)));
    ConnectionReader reader(*lines, context.clock, *lastEvent);
    reader.listen(exchange.get());
    // The wait resumes from the event loop, never inside a signal of the exchange it then ends.
    auto ended = std::make_shared<duzudevi::FirstOutcome<bool>>();
    // Whichever comes first, the end of the exchange or the cancellation, settles the outcome.
    // Both callbacks share ownership of it, so a late one still finds it alive.
    QObject::connect(exchange.get(), &duzudevi::HttpExchange::finished, exchange.get(), [ended] { ended->settle(true); });
    std::function<void()> stop = [ended] { ended->settle(false); };
    const duzudevi::CancellationRegistration registration(cancellation, std::move(stop));
    const QFuture<bool> finished = ended->future();
    const bool completed = co_await finished;
    // The token is asked again because it may have been cancelled after the exchange finished but
    // before this coroutine resumed.
    if (!completed || cancellation.isCancelled())
        throw duzudevi::CancelledError();
    co_return reader.result(*exchange);
}

// Moves the lines out of the reader, so the output received before the loss still reaches the
// caller.
BuildJobOutcome lost(BuildEventLines& lines)
{
    return BuildJobOutcome::notRun(lostText, QStringLiteral("connection_lost"), lines.takeLines());
}

} // namespace

QCoro::Task<BuildJobOutcome> follow(XcodeInstanceState instance, QString execID, BuildMachineContext context,
                                    std::function<void()> keepAlive, duzudevi::CancellationToken cancellation)
{
    const std::optional<QUrl> url =
        BuildMachineAddress::url(instance.apiUrl, QStringLiteral("/exec/") + execID + QStringLiteral("/events"));
    if (!url)
        throw InstanceProviderError(InstanceProviderError::Kind::buildFailed, QStringLiteral("Invalid instance URL"));
    BuildEventLines lines;
    int failedAttempts = 0;
    // Set before the first connection, so a job that never sends an event is measured against the
    // silence limit as well.
    std::chrono::nanoseconds lastEvent = context.clock();
    for (;;) {
        cancellation.throwIfCancelled();
        // The first round skips the wait, as no failure is counted and no id is known yet.
        if (failedAttempts > 0 || lines.lastEventID() >= 0)
            co_await context.sleep(2s, cancellation);
        if (!instance.instanceId.isEmpty())
            keepAlive();
        lines.startConnection();
        const Connection connection =
            co_await readConnection(streamRequest(*url, instance.token, lines.lastEventID()), &lines, context, &lastEvent, cancellation);
        if (connection == Connection::exitCode)
            co_return BuildJobOutcome::finished(*lines.exitCode(), lines.takeLines());
        if (connection == Connection::noExitCode)
            co_return BuildJobOutcome::notRun(QStringLiteral("The build machine ended the job without an exit code."),
                                              QStringLiteral("no_exit_code"), lines.takeLines());
        if (connection == Connection::silent)
            co_return lost(lines);
        // A connection that drops after an event leaves the count at 0; three in a row that bring
        // none raise it to 1, 2 and 3, which ends the loop. A refusal adds to the count whatever
        // came before.
        failedAttempts = connection == Connection::dropped && lines.receivedAny() ? 0 : failedAttempts + 1;
        if (failedAttempts >= attemptLimit)
            co_return lost(lines);
    }
}

} // namespace vosk::BuildEventStream
