#pragma once

#include "Foundation/CancellationToken.h"
#include "MCP/MCPExchangeResult.h"
#include "MCP/MCPHeaderFields.h"
#include "MCP/MCPMessageHandlers.h"
#include "MCP/MCPServerRequest.h"
#include "MCP/MCPTimeouts.h"
#include "Values/JSONValue.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace duzudevi {

class HttpClient;

// One JSON-RPC message as one HTTP POST, and its answer read as it arrives:
// a single JSON body, or a stream of server-sent events in which the
// server's own requests and notifications are handed on while the response
// is awaited. Redirects go only to https addresses, and a hop to another
// origin drops the credential fields. Every way out ends the HTTP request.
namespace MCPMessageExchange {

// Where and how the message goes.
struct Endpoint {
    QUrl url;
    HttpClient* session = nullptr;
    MCPTimeouts timeouts;
};

// Called for each server request of the stream, at once; may take and
// release holds on the exchange's idle limit.
using ServerRequestDispatch = std::function<void(MCPServerRequest request, std::function<void(bool)> holdIdleLimit)>;

// headers already hold the credential fields, whose names credentialNames
// lists. With an id the response to it is looked for: a 2xx stream that
// ends without it fails with MCPError streamEnded, a 2xx JSON body without
// it with invalidResponse. Other answers without a response come back with
// the server's explanation as failure text. Fails as the transport fails,
// or with CancelledError.
QCoro::Task<MCPExchangeResult> run(Endpoint endpoint, JSONValue message, std::optional<qint64> id,
                                   MCPHeaderFields headers, std::vector<QByteArray> credentialNames,
                                   MCPNotificationHandler onNotification, ServerRequestDispatch dispatch,
                                   CancellationToken cancellation);

} // namespace MCPMessageExchange
} // namespace duzudevi
