#pragma once

#include "Foundation/CrossThreadHandle.h"
#include "Foundation/HttpRequest.h"
#include "MCP/MCPHTTPEvents.h"
#include "MCP/MCPRedirects.h"
#include "MCP/MCPTimeouts.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace duzudevi {

class HttpClient;
class HttpError;
class HttpExchange;
struct HttpResponse;

// Runs one MCP HTTP exchange on the HTTP client and turns what it says into
// MCPHTTPEvents. The exchange keeps the two time limits (the first byte,
// then silence, with nesting holds on the second) and follows redirects by
// the chosen rule; this object only reports. It lives on the client's
// thread; cancel() and holdIdleLimit() may be called from any thread.
// Destroying it ends an exchange still running, and its events with
// CancelledError.
class MCPHTTPStream : public QObject {
    Q_OBJECT

public:
    MCPHTTPStream(MCPRedirects redirects, MCPTimeouts timeouts, std::vector<QByteArray> credentialHeaders = {});
    ~MCPHTTPStream() override;

    // The request goes with the limits and rule of this stream, no transfer
    // time-out of its own, and a body cap of MCPHTTPRequest::maximumBodyBytes.
    void start(HttpRequest request, HttpClient& client, MCPHTTPEvents events);

    // Ends the exchange; the events end with CancelledError unless they
    // already had. Nothing happens after the end.
    void cancel();
    // True takes a hold on the idle limit, false releases one (never below
    // none); holds nest, and each call counts as activity.
    void holdIdleLimit(bool hold);

    const MCPRedirects redirects;
    const MCPTimeouts timeouts;

private:
    HttpRequest limitedRequest(HttpRequest request) const;
    void deliverHead(const HttpResponse& response);
    void deliverChunk(const QByteArray& chunk);
    void finishExchange();
    void finishEvents(std::exception_ptr failure);
    std::exception_ptr failureOf(const HttpError& error, bool headArrived) const;

    CrossThreadHandle<MCPHTTPStream> m_handle;
    std::vector<QByteArray> m_credentialHeaders;
    std::optional<MCPHTTPEvents> m_events;
    QPointer<HttpExchange> m_exchange;
};

} // namespace duzudevi
