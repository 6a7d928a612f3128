/*
 * Words a failed integration action as one line that starts with the server's name. The overload
 * for an exception_ptr unwraps the error and passes it to the one for std::exception.
 */
#include "Core/Integrations/IntegrationFailureMessage.h"

#include "Foundation/UserFacingError.h"
#include "MCP/MCPError.h"

#include <QCoreApplication>

namespace vosk {

QString integrationFailureMessage(const std::exception& error, const QString& serverName)
{
    const auto* mcp = dynamic_cast<const duzudevi::MCPError*>(&error);
    // An insufficient scope is a different kind and gets the general wording below.
    if (mcp && mcp->kind() == duzudevi::MCPError::Kind::unauthorized)
        return serverName + QCoreApplication::translate("IntegrationFailure", " asked for a sign-in the app could not complete.");
    return serverName + QStringLiteral(": ") + duzudevi::UserFacingError::descriptionOf(error);
}

QString integrationFailureMessage(const std::exception_ptr& error, const QString& serverName)
{
    try {
        // Rethrowing a null pointer is undefined, so a null error skips to the general sentence,
        // as does a thrown value that is not a std::exception.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return integrationFailureMessage(thrown, serverName);
    } catch (...) {
    }
    return serverName + QStringLiteral(": ")
        + QCoreApplication::translate("IntegrationFailure", "The operation could not be completed.");
}

} // namespace vosk
