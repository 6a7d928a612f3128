/*
 * Checks the sentence shown when an integration fails, which always contains the name passed in.
 * Errors arrive as exception pointers in a table, and once as a plain exception.
 */
#include "Core/Integrations/IntegrationFailureMessage.h"

#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "MCP/MCPError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using duzudevi::MCPError;
using vosk::integrationFailureMessage;

namespace {

TEST(IntegrationFailureMessage, NamesTheServerBeforeTheFailure)
{
    struct Case {
        // A pointer can hold anything that was thrown, even the integer 42, which has no message
        // and so gets the general sentence after the name.
        std::exception_ptr error;
        QString name;
        QString expected;
    };
    // Kept in a variable so that the expected text can be built from the error's own message().
    const MCPError timedOut = MCPError::timedOut(QStringLiteral("The server took too long."));
    // A refused sign-in has a sentence of its own with the name inside; the others put the name
    // and a colon before the message.
    const std::vector<Case> cases = {
        {std::make_exception_ptr(MCPError::unauthorized(std::nullopt)), "notes.example",
         "notes.example asked for a sign-in the app could not complete."},
        {std::make_exception_ptr(timedOut), "The server", "The server: " + timedOut.message()},
        {std::make_exception_ptr(std::runtime_error("disk full")), "api.shop.example", "api.shop.example: disk full"},
        {std::make_exception_ptr(42), "x.example", "x.example: The operation could not be completed."},
    };
    for (const Case& each : cases)
        EXPECT_EQ(integrationFailureMessage(each.error, each.name), each.expected);
    EXPECT_EQ(integrationFailureMessage(timedOut, QStringLiteral("h")), "h: " + timedOut.message());
}

} // namespace
