/*
 * Runs one HTTP exchange and turns its signals into MCPHTTPEvents: the head, the body chunks, then
 * the end. start applies the limits and the redirect rule, then connects the signals;
 * finishExchange translates the failure, if there is one, and lets the exchange go. A null
 * m_exchange means that nothing runs, and the calls that reach for it check this first. Several
 * paths may try to end the events, which is harmless because only the first end counts.
 */
#include "MCP/MCPHTTPStream.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"
#include "Foundation/HttpExchange.h"
#include "MCP/MCPError.h"
#include "MCP/MCPHTTPRequest.h"

namespace duzudevi {

namespace {

// failureOf also compares an exchange's failure text with this, so changing the words changes
// which failures it recognises.
const QString notHttp = QStringLiteral("The server's answer was not HTTP.");

bool speaksHttp(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

// Names in lower case; fields that share a name are joined, as one field.
std::map<QString, QString> headerMap(const HttpHeaders& headers)
{
    std::map<QString, QString> map;
    for (const auto& [name, value] : headers) {
        const QString key = QString::fromLatin1(name).toLower();
        const QString text = QString::fromLatin1(value);
        // emplace leaves an existing entry alone and reports that through inserted. Fields "X-Tag:
        // a" and "x-tag: b" become one entry "x-tag" with "a, b".
        const auto [field, inserted] = map.emplace(key, text);
        if (!inserted)
            field->second += QStringLiteral(", ") + text;
    }
    return map;
}

} // namespace

MCPHTTPStream::MCPHTTPStream(MCPRedirects redirects, MCPTimeouts timeouts, std::vector<QByteArray> credentialHeaders)
    : redirects(redirects)
    , timeouts(timeouts)
    , m_handle(this)
    , m_credentialHeaders(std::move(credentialHeaders))
{
}

MCPHTTPStream::~MCPHTTPStream()
{
    // Released before the teardown, so that the handle is done with while the members its calls
    // use still exist.
    m_handle.release();
    if (m_exchange) {
        // Deleting the exchange emits destroyed, which must not call back into a stream that is
        // itself being destroyed.
        m_exchange->disconnect(this);
        delete m_exchange.data();
    }
    // Ends the events for a consumer that still waits; after a normal end this changes nothing.
    finishEvents(std::make_exception_ptr(CancelledError()));
}

void MCPHTTPStream::start(HttpRequest request, HttpClient& client, MCPHTTPEvents events)
{
    // Stored before the address is checked, so that a refused request can report its failure
    // through the events as well.
    m_events = std::move(events);
    // Qt would read a file or a data address without any HTTP answer.
    if (!speaksHttp(request.url)) {
        finishEvents(std::make_exception_ptr(MCPError::invalidResponse(notHttp)));
        return;
    }
    m_exchange = client.start(limitedRequest(std::move(request)));
    connect(m_exchange, &HttpExchange::responseReceived, this, &MCPHTTPStream::deliverHead);
    connect(m_exchange, &HttpExchange::bodyReceived, this, &MCPHTTPStream::deliverChunk);
    connect(m_exchange, &HttpExchange::finished, this, &MCPHTTPStream::finishExchange);
    // The client went away with the exchange: the events still end.
    connect(m_exchange, &QObject::destroyed, this,
            [this] { finishEvents(std::make_exception_ptr(CancelledError())); });
}

void MCPHTTPStream::cancel()
{
    // This only asks the exchange to stop. The events are ended by the handlers connected in
    // start.
    m_handle.invoke([](MCPHTTPStream& stream) {
        if (stream.m_exchange)
            stream.m_exchange->cancel();
    });
}

void MCPHTTPStream::holdIdleLimit(bool hold)
{
    m_handle.invoke([hold](MCPHTTPStream& stream) {
        if (stream.m_exchange)
            stream.m_exchange->holdIdleDeadline(hold);
    });
}

HttpRequest MCPHTTPStream::limitedRequest(HttpRequest request) const
{
    // The limits set here replace whatever the caller put into these fields of the request.
    request.firstByteTimeout = MCPTimeouts::asDuration(timeouts.firstByte);
    request.idleTimeout = MCPTimeouts::asDuration(timeouts.idle);
    // The two limits above are the only ones: a held answer may stay silent
    // for as long as the person takes.
    request.totalTimeout = HttpRequest::unlimited;
    request.maximumBodyBytes = MCPHTTPRequest::maximumBodyBytes;
    request.redirectRule = redirectRule(redirects, m_credentialHeaders);
    return request;
}

void MCPHTTPStream::deliverHead(const HttpResponse& response)
{
    if (m_events)
        m_events->yield(MCPHTTPEvent::response(response.status, headerMap(response.headers)));
}

void MCPHTTPStream::deliverChunk(const QByteArray& chunk)
{
    if (m_events)
        m_events->yield(MCPHTTPEvent::chunk(chunk));
}

void MCPHTTPStream::finishExchange()
{
    // Kept in a local because m_exchange is cleared before the exchange is disconnected and
    // deleted.
    HttpExchange* exchange = m_exchange;
    if (!exchange)
        return;
    const std::optional<HttpError> failure = exchange->failure();
    // Whether a head arrived is read from the exchange while it is still held; failureOf needs it
    // to choose the timeout sentence.
    finishEvents(failure ? failureOf(*failure, exchange->response().has_value()) : nullptr);
    // Nothing more is said; a later cancel or hold finds no exchange.
    m_exchange = nullptr;
    // Disconnected first, so that the later destroyed signal does not reach this stream. The
    // deletion is deferred because this runs inside a signal of the exchange itself.
    exchange->disconnect(this);
    exchange->deleteLater();
}

void MCPHTTPStream::finishEvents(std::exception_ptr failure)
{
    if (m_events)
        m_events->finish(std::move(failure));
}

std::exception_ptr MCPHTTPStream::failureOf(const HttpError& error, bool headArrived) const
{
    switch (error.kind()) {
    case HttpError::Kind::cancelled:
        return std::make_exception_ptr(CancelledError());
    // One kind covers both waits: before the head it was the first byte that did not come in time,
    // after it the next part of the body.
    case HttpError::Kind::idleTimeout:
        return std::make_exception_ptr(
            MCPError::timedOut(headArrived ? timeouts.idleMessage() : timeouts.firstByteMessage()));
    case HttpError::Kind::totalTimeout:
        return std::make_exception_ptr(MCPError::timedOut(QStringLiteral("The connection timed out.")));
    case HttpError::Kind::bodyTooLarge:
        return std::make_exception_ptr(MCPError::invalidResponse(QStringLiteral("The answer was too large.")));
    case HttpError::Kind::transport:
        // Transport failures are sorted further below, by their network error.
        break;
    }
    // A timeout reported by the network layer gets the same sentence as the total limit above.
    if (error.networkError() == QNetworkReply::TimeoutError)
        return std::make_exception_ptr(MCPError::timedOut(QStringLiteral("The connection timed out.")));
    // ProtocolFailure alone is not enough, the text must match too. Other protocol failures go on
    // as network errors with their own message.
    if (error.networkError() == QNetworkReply::ProtocolFailure && error.message() == notHttp)
        return std::make_exception_ptr(MCPError::invalidResponse(notHttp));
    return std::make_exception_ptr(MCPError::network(error.message()));
}

} // namespace duzudevi
