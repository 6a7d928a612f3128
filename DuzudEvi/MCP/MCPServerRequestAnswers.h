#pragma once

#include "MCP/MCPHeaderFields.h"
#include "MCP/MCPMessageHandlers.h"
#include "MCP/MCPServerRequest.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QObject>

#include <functional>

namespace duzudevi {

// Answers the server's own requests ("ping", "elicitation/create", others
// refused) and sends cancellation notices, each in a task of its own so the
// answer stream that carried the request reads on.
namespace MCPServerRequestAnswers {

// POSTs one message for which no answer is awaited; may fail.
using MessageSender = std::function<QCoro::Task<void>(JSONValue message, MCPHeaderFields headers)>;

// True takes a hold on the carrying exchange's idle limit, false releases it.
using IdleLimitHold = std::function<void(bool hold)>;

// Starts the answer and returns at once. The connection is held weakly:
// once it is gone nothing is sent (send is never called), but a hold taken
// on the idle limit is always released. headers are the connection's
// applyHeaders at this moment; serverHost names the server in the warning
// logged when a person's answer could not be sent.
void handleServerRequest(QObject* connection, MCPServerRequest request, MCPHeaderFields headers,
                         IdleLimitHold holdIdleLimit, MCPElicitationHandler onElicitation, MessageSender send,
                         QString serverHost);

// Starts sending "notifications/cancelled" for the stopped request and
// returns at once; its outcome is ignored.
void cancelRequest(QObject* connection, qint64 requestID, MCPHeaderFields headers, MessageSender send);

} // namespace MCPServerRequestAnswers
} // namespace duzudevi
