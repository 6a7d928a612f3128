#pragma once

#include "Foundation/CancellationToken.h"
#include "Integrations/MCPConnectionInfo.h"
#include "MCP/MCPExchangeResult.h"
#include "MCP/MCPHeaderFields.h"
#include "MCP/MCPMessageHandlers.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace duzudevi {

// What the request loop needs of the connection whose session it uses:
// its session fields, the opening, ids, and the POST of one message.
// MCPConnection implements it; the loop runs on the connection's thread.
class MCPRequestChannel {
public:
    virtual ~MCPRequestChannel() = default;

    // A server description is present exactly while the session counts as open.
    virtual bool hasDescription() const = 0;
    virtual std::optional<MCPConnectionInfo> connectionInfo() const = 0;
    virtual std::optional<QString> legacySessionID() const = 0;
    virtual bool isLegacySessionOpen() const = 0;

    // The shared opening of the session; fails with the opening's failure.
    virtual QCoro::Task<void> open() = 0;
    // The next request id; every message sent takes a new one.
    virtual qint64 takeNextRequestID() = 0;
    // Sets connectionInfo, description and legacySessionID absent and the
    // legacy session closed: the next opening discovers the server anew.
    virtual void forgetSession() = 0;
    // Sets the legacy session closed and the description absent, keeping
    // the era: the next opening makes a new legacy session.
    virtual void forgetLegacySession() = 0;

    // POSTs the message; with an id, the result holds the matching response
    // when one came. Fails with MCPError, or CancelledError once the token
    // is cancelled.
    virtual QCoro::Task<MCPExchangeResult> post(JSONValue message, std::optional<qint64> id, MCPHeaderFields headers,
                                                MCPElicitationHandler onElicitation,
                                                MCPNotificationHandler onNotification,
                                                CancellationToken cancellation) = 0;
    // Tells the server that the request was stopped; returns at once.
    virtual void cancelRequest(qint64 id) = 0;
};

} // namespace duzudevi
