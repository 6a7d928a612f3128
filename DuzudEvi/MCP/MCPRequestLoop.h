#pragma once

#include "Foundation/CancellationToken.h"
#include "MCP/MCPRequest.h"
#include "MCP/MCPRequestChannel.h"
#include "Values/JSONValue.h"

#include <QString>

#include <optional>

#include <QCoroTask>

namespace duzudevi {

// The one road by which a request reaches a connected server: opens the
// session when needed, builds the message for the era in force, puts the
// server's questions to the person, answers its requests for input, opens
// a lost session again once, resends once after a broken stream (when
// allowed), and turns failures into MCPError.
namespace MCPRequestLoop {

// A server may ask for input this many times in one request; the next ask
// fails the request, so a server cannot keep the client looping.
inline constexpr int maximumInputRounds = 16;

// One message ready to POST: the JSON-RPC request and its header fields.
struct OutgoingMessage {
    JSONValue message;
    MCPHeaderFields headers;
};

// The message of one pass, in the form of the era in force: the legacy form
// carries only a progress token in "_meta" and the session's fields; the
// modern form the whole "_meta" block, the era's fields and the request's own.
OutgoingMessage message(const MCPRequest& request, const JSONValue::Object& workingParams, qint64 id,
                        const MCPConnectionInfo& connectionInfo, const std::optional<QString>& legacySessionID);

// The response's "result". Fails with MCPError, or CancelledError once the
// token is cancelled. The channel must outlive the request: its holder keeps
// it while awaiting.
QCoro::Task<JSONValue> run(MCPRequestChannel* channel, MCPRequest request, CancellationToken cancellation);

} // namespace MCPRequestLoop
} // namespace duzudevi
