/*
 * Sorts an error by its dynamic type, then by its kind and HTTP status; the pointer overload
 * rethrows what it holds to reach the same test.
 */
#include "Screens/Integrations/KeyRefusal.h"

#include "MCP/MCPError.h"
#include "Integrations/HTTPRequestError.h"

namespace vosk {

bool isKeyRefusal(const std::exception& error)
{
    using duzudevi::MCPError;
    using duzudevi::HTTPRequestError;
    if (const auto* mcp = dynamic_cast<const MCPError*>(&error)) {
        switch (mcp->kind()) {
        case MCPError::Kind::unauthorized:
        case MCPError::Kind::insufficientScope:
            return true;
        // For kind http, status 403 gives true, while 401 or 500 gives false.
        case MCPError::Kind::http:
            return mcp->status() == 403;
        default:
            return false;
        }
    }
    if (const auto* request = dynamic_cast<const HTTPRequestError*>(&error))
        return request->kind() == HTTPRequestError::Kind::document && (request->status() == 401 || request->status() == 403);
    return false;
}

bool isKeyRefusal(const std::exception_ptr& error)
{
    // std::rethrow_exception must not be given a null pointer.
    if (!error)
        return false;
    try {
        // Rethrowing recovers the concrete type that the dynamic casts need.
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return isKeyRefusal(thrown);
    } catch (...) {
        return false;
    }
}

} // namespace vosk
