/*
 * Rethrows a stored exception to sort it by type, then fills in the sentence, reason and detail
 * through one helper. The catches run from specific to general, so a cancellation or an MCP error
 * is recognised before the catch for standard exceptions can take it.
 */
#include "Core/Integrations/Calls/IntegrationCallFailure.h"

#include "Core/Integrations/IntegrationFailureReason.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/UserFacingError.h"
#include "MCP/IntegrationErrorDetail.h"
#include "Integrations/MCPAuth.h"

#include <stdexcept>

namespace vosk::IntegrationTools {

namespace {

// The server's tool list changed since it was read.
constexpr qint64 toolsChangedCode = -32020;

void describe(IntegrationCallFailure& failure, const std::exception& error, bool usesKey)
{
    failure.description = duzudevi::UserFacingError::descriptionOf(error);
    failure.reason = IntegrationFailureReason::reason(error, usesKey);
    failure.detail = duzudevi::integrationErrorDetail(error);
}

} // namespace

IntegrationCallFailure IntegrationCallFailure::of(std::exception_ptr failure, bool usesKeyHeaders)
{
    IntegrationCallFailure sorted;
    try {
        std::rethrow_exception(failure);
    } catch (const duzudevi::CancelledError&) {
        // A cancellation is not described: its three texts stay empty.
        sorted.kind = Kind::cancelled;
    } catch (const duzudevi::MCPError& error) {
        sorted.kind = Kind::mcp;
        sorted.mcpError = error;
        describe(sorted, error, usesKeyHeaders);
    } catch (const std::exception& error) {
        // The kind keeps its default, other, here and in the catch below.
        describe(sorted, error, false);
    } catch (...) {
        describe(sorted, std::runtime_error("an unknown error"), false);
    }
    return sorted;
}

bool IntegrationCallFailure::isToolListChange() const
{
    return mcpError && mcpError->kind() == duzudevi::MCPError::Kind::rpc && mcpError->rpcCode() == toolsChangedCode;
}

bool usesKeyHeaders(const duzudevi::Integration& integration)
{
    const duzudevi::MCPAuth* auth = integration.kind.auth();
    return auth && auth->headerNames();
}

} // namespace vosk::IntegrationTools
