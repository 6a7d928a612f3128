#pragma once

#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Integrations/CatalogTool.h"
#include "Integrations/HTTPAPI.h"
#include "Integrations/Integration.h"
#include "MCP/MCPTimeouts.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace duzudevi {
class HttpClient;
class IntegrationStateSink;
class MCPCredentials;
} // namespace duzudevi

namespace vosk::HTTPIntegrations {

// Takes the analytics reason word and optional detail of a failed call; the
// caller keeps the last pair.
using OutcomeRecorder = std::function<void(QString reason, std::optional<QString> detail)>;

// Runs one call of a web API integration's tool: prepares the request,
// signs it, sends it on the session with the first-byte and idle limits
// (redirects only within the origin), sends it once more when a 401 let
// the credentials renew, and judges the answer. Never throws.
//
// - Arguments refused: their sentence, nothing sent, no state change.
// - A refusal of the credentials: the sentence that sends the person to the
//   bar above the composer, and the state needsSignIn or keyRefused.
// - Any other answer: the rendered answer, the state ready; the body past
//   the largest one read is not read.
// - Cancelled (the token, or the session gone): "Stopped.", recorder
//   "cancelled", no state change.
// - A transport failure: the request line and the reason, state
//   unreachable.
// The recorder is called at most once, only on failure. States go to the
// sink (may be null) from the event loop; the call does not wait for them.
// Without credentials the integration's stored ones sign the request. The
// session must be the caller's thread's.
QCoro::Task<PackToolOutcome> send(duzudevi::CatalogTool tool, duzudevi::JSONValue arguments,
                                  duzudevi::Integration integration, duzudevi::MCPTimeouts limits,
                                  duzudevi::HTTPAPI api, std::shared_ptr<duzudevi::MCPCredentials> credentials,
                                  duzudevi::HttpClient* session, OutcomeRecorder recorder,
                                  std::shared_ptr<duzudevi::IntegrationStateSink> states,
                                  duzudevi::CancellationToken cancellation);

// send for a call of the integration tools: the entry's integration, given
// in the call's order (the integration tools pass no credentials, the
// shared session and the limits 60 and 300 seconds).
QCoro::Task<PackToolOutcome> call(duzudevi::CatalogTool tool, duzudevi::JSONValue arguments,
                                  IntegrationTools::Entry entry, duzudevi::HTTPAPI api,
                                  std::shared_ptr<duzudevi::MCPCredentials> credentials,
                                  duzudevi::HttpClient* session, duzudevi::MCPTimeouts limits,
                                  OutcomeRecorder recorder, std::shared_ptr<duzudevi::IntegrationStateSink> states,
                                  duzudevi::CancellationToken cancellation);

} // namespace vosk::HTTPIntegrations
