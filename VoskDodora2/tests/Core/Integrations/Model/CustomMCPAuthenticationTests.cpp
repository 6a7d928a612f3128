/*
 * Checks, without a server or a keychain, how entered credentials turn into the header values to
 * send and the header names to store. Accepted input is compared with both results; refused input
 * must make both calls throw, and for the values the exact error and sentence are checked. A last
 * test pins the sentences of further errors and how errors compare. The cases sit in tables walked
 * by a loop, where SCOPED_TRACE adds the description of the current case to any failure.
 */
#include "Core/Integrations/Model/CustomMCPAuthentication.h"
#include "Core/Integrations/Model/IntegrationConnectError.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::custom_mcp_authentication_tests {
namespace {

using Values = std::map<QString, QString>;

// Each row gets a fresh id, so two rows with the same name are still separate entries when they
// are handed in.
MCPHeaderField row(const QString& name, const QString& value)
{
    return {QUuid::createUuid(), name, value};
}

// A NUL inside a plain C string literal would end the text there, so it is inserted afterwards:
// withNul("ab", 1) gives a, NUL, b, three characters long.
QString withNul(QString text, qsizetype at)
{
    return text.insert(at, QChar(0));
}

TEST(CustomMCPAuthentication, EnteredCredentialsBecomeTheHeadersSentAndTheNamesStored)
{
    // The two results differ in what they reveal: values is what goes out with a request, stored
    // holds the names alone and none of the secrets.
    struct Case {
        const char* what;
        CustomMCPAuthentication authentication;
        Values values;
        duzudevi::MCPAuth stored;
    };
    // Trimming depends on the kind of entry. The key " sk-1\n" loses its space and line break and
    // becomes "Bearer sk-1", while the row value " json " keeps its spaces and only row names are
    // trimmed. That is why "  X-Team " and "X-Team" count as one header, and red replaces blue. An
    // OAuth client gives no headers and stores the same none() as automatic, so its id, scopes and
    // secret cannot be recovered from the stored form.
    const std::vector<Case> cases{
        {"a key with a trailing line break", CustomMCPAuthentication::apiKey(" sk-1\n"),
         {{"Authorization", "Bearer sk-1"}}, duzudevi::MCPAuth::headers({"Authorization"})},
        {"an empty key is not refused here", CustomMCPAuthentication::apiKey(""), {{"Authorization", "Bearer "}},
         duzudevi::MCPAuth::headers({"Authorization"})},
        {"rows: blank names dropped, names trimmed of spaces, the later row wins, names sorted",
         CustomMCPAuthentication::headers({row("  X-Team ", "blue"), row("   ", "dropped"), row("Accept", " json "),
                                           row("X-Team", "red")}),
         {{"Accept", " json "}, {"X-Team", "red"}}, duzudevi::MCPAuth::headers({"Accept", "X-Team"})},
        {"no rows left", CustomMCPAuthentication::headers({row("", "x")}), {}, duzudevi::MCPAuth::headers({})},
        {"a client of the person's own", CustomMCPAuthentication::oauthClient("client", "secret", {"repo"}), {},
         duzudevi::MCPAuth::none()},
        {"automatic", CustomMCPAuthentication::automatic(), {}, duzudevi::MCPAuth::none()},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(each.authentication.headerValues(), each.values);
        EXPECT_EQ(each.authentication.storedAuth(), each.stored);
    }
}

TEST(CustomMCPAuthentication, HeadersThatWouldBreakTheRequestAreRefusedWithOnePlainLine)
{
    struct Case {
        const char* what;
        CustomMCPAuthentication authentication;
        IntegrationConnectError error;
        QString message;
    };
    // A line break at the end of a key is trimmed away, as the accepted cases show, but one in the
    // middle stays and is refused. The error for a bad value names only the header, which keeps a
    // key out of the sentence, whereas a bad name is quoted as typed.
    const std::vector<Case> cases{
        {"a name with a space inside", CustomMCPAuthentication::headers({row("X Team", "blue")}),
         IntegrationConnectError::invalidHeaderName("X Team"),
         "X Team is not a header name: a header's name holds only letters, digits and !#$%&'*+-.^_`|~."},
        {"a line break typed into a name", CustomMCPAuthentication::headers({row("X-Team\r\nHost", "blue")}),
         IntegrationConnectError::invalidHeaderName("X-Team\r\nHost"),
         "X-Team\r\nHost is not a header name: a header's name holds only letters, digits and !#$%&'*+-.^_`|~."},
        {"a value that would start another header",
         CustomMCPAuthentication::headers({row("X-Team", "blue\r\nHost: elsewhere")}),
         IntegrationConnectError::invalidHeaderValue("X-Team"),
         "The value of the header X-Team holds a line break or a NUL character, which no header may carry."},
        {"a NUL in a value", CustomMCPAuthentication::headers({row("X-Team", withNul("ab", 1))}),
         IntegrationConnectError::invalidHeaderValue("X-Team"),
         "The value of the header X-Team holds a line break or a NUL character, which no header may carry."},
        {"a key with a line break inside", CustomMCPAuthentication::apiKey("sk-1\nX-Other: 1"),
         IntegrationConnectError::invalidHeaderValue("Authorization"),
         "The value of the header Authorization holds a line break or a NUL character, which no header may carry."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        try {
            each.authentication.headerValues();
            // Reached only when headerValues() returns without throwing. The failure is not fatal,
            // so the remaining cases still run.
            ADD_FAILURE() << "refused";
        } catch (const IntegrationConnectError& error) {
            EXPECT_EQ(error, each.error);
            EXPECT_EQ(error.message(), each.message);
        }
        // The names alone are refused too, even where only the value is at fault, so asking for
        // them first does not get bad input past the check.
        EXPECT_THROW(each.authentication.storedAuth(), IntegrationConnectError);
    }
}

TEST(IntegrationConnectError, EachCaseSaysItsSentenceAndErrorsCompareByCaseAndName)
{
    const std::vector<std::pair<IntegrationConnectError, QString>> cases{
        {IntegrationConnectError::alreadyAdded("Notes"), "Notes is already added."},
        {IntegrationConnectError::invalidAddress(),
         "Enter the server's https address, such as https://mcp.example.com/mcp."},
        {IntegrationConnectError::noBaseURL(), "Enter the API's https base URL: its document names no server."},
        {IntegrationConnectError::noOAuth(),
         "The API does not say how to sign in with OAuth. Use an API key or headers instead."},
        {IntegrationConnectError::keyNotSaved(), "The key could not be saved on this computer. Try again."},
    };
    for (const auto& [error, message] : cases)
        EXPECT_EQ(error.message(), message);
    EXPECT_EQ(IntegrationConnectError::alreadyAdded("Notes"), IntegrationConnectError::alreadyAdded("Notes"));
    EXPECT_FALSE(IntegrationConnectError::alreadyAdded("Notes") == IntegrationConnectError::alreadyAdded("Tracker"));
    // Neither of these carries a name, so the case alone has to tell them apart.
    EXPECT_FALSE(IntegrationConnectError::noBaseURL() == IntegrationConnectError::noOAuth());
}

} // namespace
} // namespace vosk::custom_mcp_authentication_tests
