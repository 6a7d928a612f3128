/*
 * Checks which errors vosk::isKeyRefusal takes as a refusal of the credentials. Each row wraps one
 * error in an exception_ptr, so neither a server nor a real throw is needed, and the loop compares
 * the answer with the row's flag.
 */
#include "Screens/Integrations/KeyRefusal.h"

#include "MCP/MCPAuthChallenge.h"
#include "MCP/MCPError.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "Integrations/HTTPRequestError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using duzudevi::HTTPRequestError;
using duzudevi::MCPError;

TEST(KeyRefusal, OnlyRefusedCredentialsCount)
{
    struct Case {
        const char* what;
        std::exception_ptr error;
        bool refusal;
    };
    // For the plain status codes, 401 and 403 count as refusals while 404 and 500 do not. A denied
    // sign-in is no refusal either. The last row is a null exception_ptr, which must answer false:
    // passing one to std::rethrow_exception is undefined behaviour.
    const std::vector<Case> cases{
        {"unauthorized", std::make_exception_ptr(MCPError::unauthorized(std::nullopt)), true},
        {"insufficient scope", std::make_exception_ptr(MCPError::insufficientScope(duzudevi::MCPAuthChallenge{})), true},
        {"forbidden", std::make_exception_ptr(MCPError::http(403, std::nullopt)), true},
        {"not found", std::make_exception_ptr(MCPError::http(404, std::nullopt)), false},
        {"network", std::make_exception_ptr(MCPError::network(QStringLiteral("down"))), false},
        {"document 401", std::make_exception_ptr(HTTPRequestError::document(401)), true},
        {"document 403", std::make_exception_ptr(HTTPRequestError::document(403)), true},
        {"document 500", std::make_exception_ptr(HTTPRequestError::document(500)), false},
        {"sign-in denied", std::make_exception_ptr(duzudevi::MCPOAuthError::authorizationDenied({})), false},
        {"other", std::make_exception_ptr(std::runtime_error("x")), false},
        {"none", std::exception_ptr(), false},
    };
    for (const Case& item : cases)
        EXPECT_EQ(vosk::isKeyRefusal(item.error), item.refusal) << item.what;
}
