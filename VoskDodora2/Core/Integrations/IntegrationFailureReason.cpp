/*
 * Maps an exception to a short reason code for analytics. reason() finds the error's family by
 * trying one dynamic_cast after another; families with several outcomes go on to a helper that
 * looks at the kind or status, and two families supply their own code. The usesKey flag matters
 * for MCP and HTTP request errors alone, where it chooses between the two names for a refusal.
 */
#include "Core/Integrations/IntegrationFailureReason.h"

#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/HttpError.h"
#include "MCP/MCPError.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "Integrations/HTTPRequestError.h"
#include "Integrations/OpenAPIReadError.h"

namespace vosk::IntegrationFailureReason {

namespace {

using duzudevi::HTTPRequestError;
using duzudevi::HttpError;
using duzudevi::MCPError;
using duzudevi::OpenAPIReadError;

// The same refusal means a wrong key when one was sent, and a missing sign-in when none was.
QString refusal(bool usesKey)
{
    return usesKey ? QStringLiteral("key_refused") : QStringLiteral("needs_sign_in");
}

QString mcpReason(const MCPError& error, bool usesKey)
{
    // There is no default case, so a compiler can warn when a new kind is not handled. The return
    // after the switch covers a value that matches no case.
    switch (error.kind()) {
    case MCPError::Kind::invalidURL:
        return QStringLiteral("invalid_address");
    case MCPError::Kind::unauthorized:
    // A scope that is too small is reported just like a missing authorization.
    case MCPError::Kind::insufficientScope:
        return refusal(usesKey);
    case MCPError::Kind::http:
        return QStringLiteral("http_error");
    case MCPError::Kind::rpc:
        return QStringLiteral("rpc_error");
    case MCPError::Kind::unsupportedVersions:
        return QStringLiteral("unsupported_version");
    case MCPError::Kind::invalidResponse:
        return QStringLiteral("invalid_response");
    case MCPError::Kind::timedOut:
        return QStringLiteral("timed_out");
    case MCPError::Kind::network:
        return QStringLiteral("network");
    case MCPError::Kind::streamEnded:
        return QStringLiteral("stream_ended");
    case MCPError::Kind::inputRequired:
        return QStringLiteral("input_required");
    }
    return QStringLiteral("other");
}

QString requestReason(const HTTPRequestError& error, bool usesKey)
{
    // Kinds other than document are all put down to the arguments, whatever the status.
    if (error.kind() != HTTPRequestError::Kind::document)
        return QStringLiteral("invalid_arguments");
    // A document answered with 401 or 403 was refused; one answered with 500, for example, is
    // "document_unreadable".
    if (error.status() == 401 || error.status() == 403)
        return refusal(usesKey);
    return QStringLiteral("document_unreadable");
}

QString httpReason(const HttpError& error)
{
    if (error.kind() == HttpError::Kind::cancelled)
        return QStringLiteral("cancelled");
    // A timeout can show in the error's own flag or in Qt's network code, and either is enough.
    // Cancellation is tested before this, so a cancelled request is never counted as timed out.
    if (error.isTimeout() || error.networkError() == QNetworkReply::TimeoutError)
        return QStringLiteral("timed_out");
    return QStringLiteral("network");
}

} // namespace

// The first family that matches wins, so an error class derived from another one listed here has
// to be tested before its base.
QString reason(const std::exception& error, bool usesKey)
{
    if (dynamic_cast<const duzudevi::CancelledError*>(&error))
        return QStringLiteral("cancelled");
    if (const auto* mcp = dynamic_cast<const MCPError*>(&error))
        return mcpReason(*mcp, usesKey);
    // Its codes are the reasons: "registration_refused", "state_mismatch", ...
    if (const auto* oauth = dynamic_cast<const duzudevi::MCPOAuthError*>(&error))
        return oauth->code();
    if (const auto* request = dynamic_cast<const HTTPRequestError*>(&error))
        return requestReason(*request, usesKey);
    if (dynamic_cast<const OpenAPIReadError*>(&error))
        return QStringLiteral("document_invalid");
    // Its codes are the reasons: "already_added", "key_not_saved", ...
    if (const auto* connect = dynamic_cast<const IntegrationConnectError*>(&error))
        return connect->code();
    if (const auto* http = dynamic_cast<const HttpError*>(&error))
        return httpReason(*http);
    return QStringLiteral("other");
}

} // namespace vosk::IntegrationFailureReason
