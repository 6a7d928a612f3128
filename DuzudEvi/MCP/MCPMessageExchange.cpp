/*
 * Sends one JSON-RPC message as a POST and reads the answer in a single coroutine, run. Each HTTP
 * event passes through its loop: the head fills an Answer and decides how the data after it is
 * read. Data of an event stream goes through SSEParser to handleEvent, which returns the awaited
 * response or passes server messages to the handlers; other data is gathered in the Answer and
 * parsed once the events end. A head must come before its data, because the data is sorted by the
 * flag the head sets. The status and the presence of an id then decide between a result and an
 * error.
 */
#include "MCP/MCPMessageExchange.h"

#include "Foundation/HttpRequest.h"
#include "Json/JsonText.h"
#include "MCP/MCPError.h"
#include "MCP/MCPHTTPRequest.h"
#include "MCP/MCPMessagePieces.h"
#include "MCP/SSEParser.h"

namespace duzudevi::MCPMessageExchange {

namespace {

// Ends the HTTP request on every way out of the exchange; ending it again
// after its end changes nothing.
class EndsRequest {
public:
    explicit EndsRequest(std::function<void()> cancel)
        : m_cancel(std::move(cancel))
    {
    }
    ~EndsRequest() { m_cancel(); }
    // A copy would call cancel a second time, at the end of its own scope and perhaps while the
    // exchange still runs.
    EndsRequest(const EndsRequest&) = delete;
    EndsRequest& operator=(const EndsRequest&) = delete;

private:
    std::function<void()> m_cancel;
};

// Bytes that do not parse give none instead of an exception, so one bad event does not end the
// exchange.
std::optional<JSONValue> parsedJSON(QByteArrayView bytes)
{
    try {
        return JSONValue::fromAny(JsonText::parse(bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

HttpRequest postRequest(const QUrl& url, const JSONValue& message, const MCPHeaderFields& headers)
{
    HttpRequest request;
    request.url = url;
    request.method = QByteArrayLiteral("POST");
    request.body = message.jsonString().toUtf8();
    request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    request.setHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json, text/event-stream"));
    for (const auto& [name, value] : headers)
        request.setHeader(name.toUtf8(), value.toUtf8());
    return request;
}

HttpHeaders headerList(const std::map<QString, QString>& fields)
{
    HttpHeaders list;
    for (const auto& [name, value] : fields)
        list.emplace_back(name.toUtf8(), value.toUtf8());
    return list;
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// What the answer's head and body said so far.
struct Answer {
    int status = 0;
    std::map<QString, QString> headers;
    bool isEventStream = false;
    QByteArray body;

    MCPExchangeResult result(std::optional<JSONValue> response = std::nullopt,
                             std::optional<QString> failureText = std::nullopt) const
    {
        return MCPExchangeResult{status, headerList(headers), std::move(response), std::move(failureText)};
    }

    std::optional<QString> contentType() const
    {
        // The map compares names exactly, so the field is found only under its lower-case name.
        auto field = headers.find(QStringLiteral("content-type"));
        if (field == headers.end())
            return std::nullopt;
        return field->second;
    }
};

// Hands the server's own messages of one event to their handlers: requests
// (a method and an id that is not null) to dispatch, other messages with a
// method to onNotification; anything else is passed over.
void dispatchMessage(const JSONValue& message, const MCPNotificationHandler& onNotification,
                     const ServerRequestDispatch& dispatch, const std::function<void(bool)>& holdIdleLimit)
{
    if (!message.objectValue())
        return;
    const std::optional<QString> method = message[QStringLiteral("method")].value_or(JSONValue()).stringValue();
    // A JSON-RPC response has no method, so one that does not answer our id ends here.
    if (!method)
        return;
    const std::optional<JSONValue> id = message[QStringLiteral("id")];
    if (id && !id->isNull()) {
        if (dispatch)
            dispatch(MCPServerRequest{*id, *method, message[QStringLiteral("params")]}, holdIdleLimit);
        // Returns even without a dispatcher, so that a request is never handed to onNotification
        // as if it needed no reply.
        return;
    }
    if (onNotification)
        onNotification(message);
}

} // namespace

QCoro::Task<MCPExchangeResult> run(Endpoint endpoint, JSONValue message, std::optional<qint64> id,
                                   MCPHeaderFields headers, std::vector<QByteArray> credentialNames,
                                   MCPNotificationHandler onNotification, ServerRequestDispatch dispatch,
                                   CancellationToken cancellation)
{
    // Checked before the request starts, so a token that is already cancelled sends nothing.
    cancellation.throwIfCancelled();
    MCPHTTPRequest request = MCPHTTPRequest::start(postRequest(endpoint.url, message, headers), *endpoint.session,
                                                   endpoint.timeouts, MCPRedirects::https, credentialNames);
    // Locals are destroyed in reverse order: the registration goes first, then this guard cancels,
    // and both go before the request itself.
    const EndsRequest endsRequest(request.cancel);
    const CancellationRegistration cancelsRequest(cancellation, request.cancel);

    Answer answer;
    SSEParser parser;
    // The response to the id when this event holds it; else its messages go to their handlers.
    auto handleEvent = [&](const SSEParser::Event& event) -> std::optional<JSONValue> {
        const std::optional<JSONValue> json = parsedJSON(event.data.toUtf8());
        if (!json)
            return std::nullopt;
        // The response is looked for before anything is dispatched. When a batch holds it, that
        // element is returned and the batch's other messages are not handed on.
        if (id) {
            if (auto response = MCPMessagePieces::answer(*json, id))
                return response;
        }
        if (const JSONValue::Array* batch = json->arrayValue()) {
            for (const JSONValue& element : *batch)
                dispatchMessage(element, onNotification, dispatch, request.holdIdleLimit);
        } else {
            dispatchMessage(*json, onNotification, dispatch, request.holdIdleLimit);
        }
        return std::nullopt;
    };

    while (true) {
        std::optional<MCPHTTPEvent> event = co_await request.events.next();
        if (!event)
            break;
        if (event->kind == MCPHTTPEvent::Kind::response) {
            answer.status = event->status;
            answer.headers = event->headers;
            // A part match in lower case, since the type may carry parameters: "Text/Event-Stream;
            // charset=utf-8" counts as a stream.
            answer.isEventStream = answer.contentType().value_or(QString()).toLower().contains(
                QStringLiteral("text/event-stream"));
            continue;
        }
        if (!answer.isEventStream) {
            answer.body.append(event->data);
            continue;
        }
        // One chunk may complete several events or none. Returning from inside the loop leaves the
        // rest of the stream unread, and endsRequest closes it.
        for (const SSEParser::Event& streamed : parser.feed(event->data)) {
            if (auto response = handleEvent(streamed))
                co_return answer.result(std::move(response));
        }
    }

    // Events can also end because of the token; checking it first keeps a cancelled stream from
    // being reported as streamEnded.
    cancellation.throwIfCancelled();
    if (answer.isEventStream) {
        // The parser may still hold an event that only the end of the stream completes, and the
        // response can be in it.
        for (const SSEParser::Event& streamed : parser.finish()) {
            if (auto response = handleEvent(streamed))
                co_return answer.result(std::move(response));
        }
        // With id 7 and status 200 this throws; with status 404, or with no id, the plain result
        // below goes back and the caller judges the status.
        if (id && isSuccess(answer.status))
            throw MCPError::streamEnded();
        co_return answer.result();
    }

    // An empty body is a result without a response at any status, even when an id was given, so it
    // never reaches the invalidResponse check.
    if (answer.body.isEmpty())
        co_return answer.result();
    const std::optional<JSONValue> json = parsedJSON(answer.body);
    // The status is not asked here: a 400 whose body is a JSON-RPC error for the id comes back as
    // the response.
    if (json && id) {
        if (auto response = MCPMessagePieces::answer(*json, id))
            co_return answer.result(std::move(response));
    }
    if (id && isSuccess(answer.status))
        throw MCPError::invalidResponse(json ? QStringLiteral("The JSON was not a response to the request.")
                                             : QStringLiteral("The body was not JSON."));
    // Reached with a status outside 2xx, or without an id; json may be none here, so the raw body
    // and its type go along.
    co_return answer.result(std::nullopt, MCPError::serverMessage(json, answer.body, answer.contentType()));
}

} // namespace duzudevi::MCPMessageExchange
