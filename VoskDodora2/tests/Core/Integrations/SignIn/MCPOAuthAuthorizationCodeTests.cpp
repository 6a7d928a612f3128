/*
 * Checks what authorizationCode() makes of the link a browser brings back from the authorization
 * server: it returns the code or throws an MCPOAuthError. Each table row sets a query against a
 * pending authorization whose issuer and state are fixed, so the outcome depends on the query and
 * on whether the server promised an "iss" item. Some rows put two answers into one link, a wrong
 * state beside an error or an error beside a code, and so show which check comes first.
 */
#include "Core/Integrations/SignIn/MCPOAuthAuthorizationCode.h"

#include "MCP/OAuth/MCPOAuthError.h"

#include <gtest/gtest.h>

using duzudevi::MCPOAuthError;
using duzudevi::PendingAuthorization;
using vosk::MCPOAuth::authorizationCode;

namespace authorization_code_tests {

const QString issuer = QStringLiteral("https://auth.example");
const QString state = QStringLiteral("5B0F3A7E-0C1D-4E2F-8A9B-112233445566");

// Issuer and state are the values a link is held against. Both are the same in every row, and only
// the promise of "iss" varies.
PendingAuthorization pendingAt(bool promisesIss)
{
    PendingAuthorization pending{QUrl(QStringLiteral("https://auth.example/authorize")),
                                 state,
                                 QStringLiteral("verifier"),
                                 {},
                                 duzudevi::OAuthRedirect::customScheme(),
                                 {},
                                 {}};
    pending.discovery.server.issuer = issuer;
    pending.discovery.server.authorizationResponseIssParameterSupported = promisesIss;
    return pending;
}

struct AnswerCase {
    const char* name;
    bool promisesIss;
    // The answer's query after "tarnwick://mcp-oauth?".
    QString query;
    // The code, or the failure's sentence.
    std::optional<QString> code;
    // Set in just those rows that leave code empty; the test dereferences it without asking.
    std::optional<MCPOAuthError> failure;
};

// GoogleTest finds this by its name and argument types and prints the case's name, where it would
// otherwise dump the struct's bytes.
void PrintTo(const AnswerCase& testCase, std::ostream* stream)
{
    *stream << testCase.name;
}

class AuthorizationAnswerTest : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(AuthorizationAnswerTest, ChecksIssuerStateErrorAndCodeInThatOrder)
{
    const AnswerCase& answer = GetParam();
    const QUrl link(QStringLiteral("tarnwick://mcp-oauth?") + answer.query);
    if (answer.code) {
        EXPECT_EQ(authorizationCode(link, pendingAt(answer.promisesIss)), *answer.code);
        return;
    }
    try {
        authorizationCode(link, pendingAt(answer.promisesIss));
        // Reached only if the call returned. ADD_FAILURE records the failure without throwing, so
        // the catch below is not involved.
        ADD_FAILURE() << "no failure";
    } catch (const MCPOAuthError& error) {
        EXPECT_EQ(error, *answer.failure);
        // The sentence is compared as well, so a changed wording fails even if equality of errors
        // should look at less than the text.
        EXPECT_EQ(error.message(), answer.failure->message());
    }
}

// Built from state, so it must stay below it: globals of one file are initialised from top to
// bottom.
const QString withState = QStringLiteral("state=") + state;
// Ends in "&" so that further items can follow directly. The address is percent-encoded and equals
// issuer once decoded.
const QString fromIssuer = QStringLiteral("iss=https%3A%2F%2Fauth.example&");

INSTANTIATE_TEST_SUITE_P(
    Cases, AuthorizationAnswerTest,
    ::testing::Values(
        AnswerCase{"CodeFromTheIssuer", true, fromIssuer + withState + QStringLiteral("&code=abc"),
                   QStringLiteral("abc"), {}},
        AnswerCase{"NoIssFromAServerThatNeverPromisedIt", false, withState + QStringLiteral("&code=abc"),
                   QStringLiteral("abc"), {}},
        AnswerCase{"NoIssFromAServerThatPromisedIt", true, withState + QStringLiteral("&code=abc"), {},
                   MCPOAuthError::issuerMismatch()},
        AnswerCase{"IssuerDifferingInLetterCase", false,
                   QStringLiteral("iss=https%3A%2F%2FAuth.example&") + withState + QStringLiteral("&code=abc"), {},
                   MCPOAuthError::issuerMismatch()},
        AnswerCase{"WrongStateTestedBeforeTheError", true,
                   fromIssuer + QStringLiteral("state=other&error=access_denied"), {},
                   MCPOAuthError::stateMismatch()},
        AnswerCase{"NoState", true, fromIssuer + QStringLiteral("code=abc"), {}, MCPOAuthError::stateMismatch()},
        AnswerCase{"OnlyTheFirstStateCounts", true,
                   fromIssuer + QStringLiteral("state=other&") + withState + QStringLiteral("&code=abc"), {},
                   MCPOAuthError::stateMismatch()},
        AnswerCase{"ErrorWithDescriptionBeatsTheCode", true,
                   fromIssuer + withState
                       + QStringLiteral("&code=abc&error=access_denied&error_description=Not%20today"),
                   {}, MCPOAuthError::authorizationDenied(QStringLiteral("access_denied: Not today"))},
        AnswerCase{"EmptyCode", true, fromIssuer + withState + QStringLiteral("&code="), {},
                   MCPOAuthError::invalidResponse(QStringLiteral("The sign-in came back with no code."))},
        AnswerCase{"NoCode", true, fromIssuer + withState, {},
                   MCPOAuthError::invalidResponse(QStringLiteral("The sign-in came back with no code."))}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST(AuthorizationAnswer, ADenialWithoutDescriptionNamesTheError)
{
    // With no error_description the error name stands alone at the end of the sentence, without a
    // colon after it.
    const QUrl link(QStringLiteral("tarnwick://mcp-oauth?") + fromIssuer + withState + QStringLiteral("&error=access_denied"));
    try {
        authorizationCode(link, pendingAt(true));
        ADD_FAILURE() << "no failure";
    } catch (const MCPOAuthError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The sign-in was not allowed: access_denied"));
    }
}

} // namespace authorization_code_tests
