/*
 * Pins the exact sentences shown to a person when a sign-in fails, and how a registration refusal
 * joins the server's code and description. The errors are made directly through their factories,
 * so a changed wording shows up here without a sign-in being run.
 */
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthRegistrationRefusal.h"

#include <gtest/gtest.h>

using duzudevi::MCPOAuthError;

TEST(MCPOAuthError, EachCaseGivesThePersonItsSentence)
{
    struct Case {
        MCPOAuthError error;
        const char* sentence;
    };
    const std::vector<Case> cases = {
        {MCPOAuthError::untrustedMetadata("it names no authorization server."),
         "The server's sign-in details could not be trusted: it names no authorization server."},
        {MCPOAuthError::needsClientID("https://auth.example.com/tenant"),
         "auth.example.com signs in only the apps it has registered, and Tarnwick is not one of them. Use an API "
         "key instead."},
        {MCPOAuthError::needsClientID("auth.example.com"),
         "auth.example.com signs in only the apps it has registered, and Tarnwick is not one of them. Use an API "
         "key instead."},
        {MCPOAuthError::needsClientID("not an issuer"),
         "not an issuer signs in only the apps it has registered, and Tarnwick is not one of them. Use an API key "
         "instead."},
        {MCPOAuthError::registrationRefused("invalid_client_metadata: bad name"),
         "The server would not register Tarnwick: invalid_client_metadata: bad name"},
        {MCPOAuthError::authorizationDenied(""), "The sign-in was not allowed."},
        {MCPOAuthError::authorizationDenied("access_denied"), "The sign-in was not allowed: access_denied"},
        {MCPOAuthError::tokenRefused("HTTP 401"), "The server would not give a token: HTTP 401"},
        {MCPOAuthError::invalidResponse("The token endpoint answered 500."),
         "The server's answer could not be read: The token endpoint answered 500."},
        {MCPOAuthError::noMetadata(), "The server does not say how to sign in to it."},
        {MCPOAuthError::noPKCE(), "The server's sign-in does not support PKCE, which MCP requires."},
        {MCPOAuthError::stateMismatch(), "The sign-in came back for a different request. Try again."},
        {MCPOAuthError::issuerMismatch(), "The sign-in came back from a different server than the one asked. Try again."},
        {MCPOAuthError::signInNotKept(), "The sign-in could not be kept on this computer."},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.error.message(), test.sentence);
        // The what() text must be the same sentence, so code that catches the error as a
        // std::exception reports the same words.
        EXPECT_STREQ(test.error.what(), test.sentence);
    }
    // The full issuer stays available through text(), although the sentence shortens it to the
    // host.
    EXPECT_EQ(MCPOAuthError::needsClientID("https://auth.example.com/tenant").text(), "https://auth.example.com/tenant");
    EXPECT_EQ(MCPOAuthError::noPKCE().code(), "no_pkce");
}

TEST(MCPOAuthRegistrationRefusal, CarriesTheServersCodeAndDescription)
{
    const duzudevi::MCPOAuthRegistrationRefusal described("invalid_redirect_uri", QStringLiteral("no custom schemes"));
    // Without a description the message is the code alone, with no colon after it, and the
    // description stays nullopt rather than becoming an empty string.
    const duzudevi::MCPOAuthRegistrationRefusal bare("HTTP 500", std::nullopt);

    EXPECT_EQ(described.message(), "invalid_redirect_uri: no custom schemes");
    EXPECT_EQ(described.error(), "invalid_redirect_uri");
    EXPECT_EQ(described.description(), QString("no custom schemes"));
    EXPECT_EQ(bare.message(), "HTTP 500");
    EXPECT_EQ(bare.description(), std::nullopt);
}
