/*
 * Reduces a caught exception to a short text such as "MCPError.timedOut". integrationErrorDetail
 * tries the types one after another with dynamic_cast, and the first match picks the prefix, while
 * the helpers above it supply the name of the kind or append a number. The exception's what() is
 * never read, so its message does not reach the result.
 */
#include "MCP/IntegrationErrorDetail.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpError.h"
#include "Integrations/HTTPRequestError.h"
#include "Integrations/OpenAPIReadError.h"
#include "MCP/MCPError.h"

namespace duzudevi {

namespace {

QString mcpCaseName(MCPError::Kind kind)
{
    // Without a default case, a compiler that warns about unhandled enumerators can point out a
    // newly added kind. A value outside the list falls through to the empty string, and the detail
    // then reads "MCPError." with no name.
    switch (kind) {
    case MCPError::Kind::invalidURL:
        return QStringLiteral("invalidURL");
    case MCPError::Kind::unauthorized:
        return QStringLiteral("unauthorized");
    case MCPError::Kind::insufficientScope:
        return QStringLiteral("insufficientScope");
    case MCPError::Kind::http:
        return QStringLiteral("http");
    case MCPError::Kind::rpc:
        return QStringLiteral("rpc");
    case MCPError::Kind::unsupportedVersions:
        return QStringLiteral("unsupportedVersions");
    case MCPError::Kind::invalidResponse:
        return QStringLiteral("invalidResponse");
    case MCPError::Kind::timedOut:
        return QStringLiteral("timedOut");
    case MCPError::Kind::network:
        return QStringLiteral("network");
    case MCPError::Kind::streamEnded:
        return QStringLiteral("streamEnded");
    case MCPError::Kind::inputRequired:
        return QStringLiteral("inputRequired");
    }
    return {};
}

QString readCaseName(OpenAPIReadError::Kind kind)
{
    switch (kind) {
    case OpenAPIReadError::Kind::notJSON:
        return QStringLiteral("notJSON");
    case OpenAPIReadError::Kind::swagger:
        return QStringLiteral("swagger");
    case OpenAPIReadError::Kind::notOpenAPI:
        return QStringLiteral("notOpenAPI");
    }
    return {};
}

QString requestCaseName(HTTPRequestError::Kind kind)
{
    switch (kind) {
    case HTTPRequestError::Kind::outsideBase:
        return QStringLiteral("outsideBase");
    case HTTPRequestError::Kind::reservedHeader:
        return QStringLiteral("reservedHeader");
    case HTTPRequestError::Kind::missingArgument:
        return QStringLiteral("missingArgument");
    case HTTPRequestError::Kind::badArgument:
        return QStringLiteral("badArgument");
    case HTTPRequestError::Kind::document:
        return QStringLiteral("document");
    }
    return {};
}

QString withNumber(const QString& name, qint64 number)
{
    return name + u'(' + QString::number(number) + u')';
}

} // namespace

QString integrationErrorDetail(const std::exception& error)
{
    if (const auto* mcp = dynamic_cast<const MCPError*>(&error)) {
        // These two kinds return early because they carry a number: status 503 gives
        // "MCPError.http(503)", and code -32601 gives "MCPError.rpc(-32601)".
        if (mcp->kind() == MCPError::Kind::http)
            return withNumber(QStringLiteral("MCPError.http"), mcp->status());
        if (mcp->kind() == MCPError::Kind::rpc)
            return withNumber(QStringLiteral("MCPError.rpc"), mcp->rpcCode());
        return QStringLiteral("MCPError.") + mcpCaseName(mcp->kind());
    }
    // The prefixes from here on are literals that differ from the class names, so renaming a class
    // leaves the text unchanged.
    if (const auto* request = dynamic_cast<const HTTPRequestError*>(&error)) {
        if (request->kind() == HTTPRequestError::Kind::document)
            return withNumber(QStringLiteral("RequestError.document"), request->status());
        return QStringLiteral("RequestError.") + requestCaseName(request->kind());
    }
    // The number in the parentheses is the network error's, not an HTTP status.
    if (const auto* http = dynamic_cast<const HttpError*>(&error))
        return withNumber(QStringLiteral("URLError"), http->networkError());
    if (const auto* read = dynamic_cast<const OpenAPIReadError*>(&error))
        return QStringLiteral("ReadError.") + readCaseName(read->kind());
    if (dynamic_cast<const CancelledError*>(&error))
        return QStringLiteral("CancellationError");
    // Tested after the specific types: an error matching one of them as well keeps its more
    // detailed text instead of its code().
    if (const auto* ours = dynamic_cast<const UserFacingError*>(&error))
        return ours->code();
    return QStringLiteral("std::exception");
}

} // namespace duzudevi
