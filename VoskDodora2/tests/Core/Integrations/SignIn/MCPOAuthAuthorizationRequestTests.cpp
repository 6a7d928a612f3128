/*
 * Checks the authorization link that makePendingAuthorization() builds and the values it keeps for
 * the later steps of the sign-in. The parameterised test compares the whole query as an ordered
 * list: the endpoint's own items, then the standard ones, then the scope if there is one. State
 * and verifier are fresh for each request, so expected lists take them from the result, while
 * separate tests check their form and the challenge computation.
 */
#include "Core/Integrations/SignIn/MCPOAuthAuthorizationRequest.h"
#include "Core/Integrations/SignIn/MCPOAuthPKCE.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

using duzudevi::MCPOAuthDiscovery;
using duzudevi::OAuthClientRegistration;
using duzudevi::OAuthRedirect;
using duzudevi::PendingAuthorization;
using vosk::MCPOAuth::makePendingAuthorization;

namespace authorization_request_tests {

// Only the endpoint and the resource vary between cases; issuer and token endpoint are the same
// throughout.
MCPOAuthDiscovery discoveryWith(const QString& authorizationEndpoint, const QString& resource)
{
    MCPOAuthDiscovery discovery;
    discovery.server.issuer = QStringLiteral("https://auth.example");
    discovery.server.authorizationEndpoint = QUrl(authorizationEndpoint);
    discovery.server.tokenEndpoint = QUrl(QStringLiteral("https://auth.example/token"));
    discovery.resourceIndicator = resource;
    return discovery;
}

OAuthClientRegistration clientWithID(const QString& clientID)
{
    // The registration names the custom scheme, while the parameterised test passes a loopback
    // redirect. The expected redirect_uri therefore shows that the link follows the redirect
    // argument and not the registration.
    return {clientID, std::nullopt, QStringLiteral("none"), OAuthRedirect::customSchemeURI,
            QStringLiteral("https://auth.example"), OAuthClientRegistration::Method::dynamic};
}

// Keeps order and duplicates, which a map would lose, so comparing two lists also checks the
// sequence. Decoding turns "%2B" into "+", and QUrlQuery leaves a literal "+" as it is, so this
// list cannot tell the two apart.
QList<std::pair<QString, QString>> itemsOf(const QUrl& url)
{
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

struct RequestCase {
    const char* name;
    QString endpoint;
    QString clientID;
    QString resource;
    QStringList scopes;
    // The endpoint's own items, then the added ones after "code_challenge".
    QList<std::pair<QString, QString>> leadingItems;
    // Empty when no scopes are asked for: the link must then have no scope item at all, not one
    // with an empty value.
    QList<std::pair<QString, QString>> trailingItems;
};

void PrintTo(const RequestCase& testCase, std::ostream* stream)
{
    *stream << testCase.name;
}

class AuthorizationRequestTest : public ::testing::TestWithParam<RequestCase> { };

TEST_P(AuthorizationRequestTest, KeepsTheEndpointsItemsFirstAndAddsTheRequestsInOrder)
{
    const RequestCase& request = GetParam();
    const OAuthRedirect redirect = OAuthRedirect::loopback(42813);
    const PendingAuthorization pending = makePendingAuthorization(
        clientWithID(request.clientID), redirect, discoveryWith(request.endpoint, request.resource), request.scopes);

    // The verifier and state are random, so the challenge is computed from the returned verifier
    // and the state is copied from the result. The comparison covers the full list, and an
    // additional, missing or moved item fails it.
    QList<std::pair<QString, QString>> expected = request.leadingItems;
    expected.append({{QStringLiteral("response_type"), QStringLiteral("code")},
                     {QStringLiteral("client_id"), request.clientID},
                     {QStringLiteral("redirect_uri"), QStringLiteral("http://localhost:42813/callback")},
                     {QStringLiteral("code_challenge"), vosk::MCPOAuth::codeChallenge(pending.codeVerifier)},
                     {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                     {QStringLiteral("state"), pending.state},
                     {QStringLiteral("resource"), request.resource}});
    expected.append(request.trailingItems);
    EXPECT_EQ(itemsOf(pending.url), expected);

    // The query was compared above; this makes sure that adding to it left the rest of the
    // endpoint alone.
    const QUrl endpoint(request.endpoint);
    EXPECT_EQ(pending.url.scheme(), endpoint.scheme());
    EXPECT_EQ(pending.url.host(), endpoint.host());
    EXPECT_EQ(pending.url.path(), endpoint.path());
    // A "+" would read as a space on many servers.
    EXPECT_FALSE(pending.url.query(QUrl::FullyEncoded).contains(u'+')) << pending.url.toString().toStdString();
}

const QString plain = QStringLiteral("https://auth.example/authorize");
const QString resource = QStringLiteral("https://mcp.example/mcp");

// The last row puts a "+" into the endpoint's query, the client ID, the resource and a scope. Each
// must read back as "+" after decoding, yet the encoded query may hold none, so "flavour=a+b" has
// to go out as "flavour=a%2Bb". That includes the item that came with the endpoint and was not
// added by the request.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuthorizationRequestTest,
    ::testing::Values(
        RequestCase{"NoScopesNoScopeItem", plain, QStringLiteral("client-1"), resource, {}, {}, {}},
        RequestCase{"ScopesJoinedWithOneSpace", plain, QStringLiteral("client-1"), resource,
                    {QStringLiteral("read"), QStringLiteral("write")},
                    {},
                    {{QStringLiteral("scope"), QStringLiteral("read write")}}},
        RequestCase{"EndpointQueryKeptFirstInItsOrder",
                    QStringLiteral("https://auth.example/authorize?tenant=b&audience=a"), QStringLiteral("client-1"),
                    resource, {},
                    {{QStringLiteral("tenant"), QStringLiteral("b")}, {QStringLiteral("audience"), QStringLiteral("a")}},
                    {}},
        RequestCase{"PlusSignsEverywhereEncoded", QStringLiteral("https://auth.example/authorize?flavour=a+b"),
                    QStringLiteral("client+1"), QStringLiteral("https://mcp.example/a+b"),
                    {QStringLiteral("files+read")},
                    {{QStringLiteral("flavour"), QStringLiteral("a+b")}},
                    {{QStringLiteral("scope"), QStringLiteral("files+read")}}}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

// Makes two requests from identical input, so that any difference between them comes from the
// random parts.
TEST(AuthorizationRequest, HoldsAFreshStateAndVerifierAndWhatItWasMadeFor)
{
    const MCPOAuthDiscovery discovery = discoveryWith(plain, resource);
    const OAuthClientRegistration client = clientWithID(QStringLiteral("client-1"));
    const QStringList scopes{QStringLiteral("read")};
    const PendingAuthorization first = makePendingAuthorization(client, OAuthRedirect::customScheme(), discovery, scopes);
    const PendingAuthorization second = makePendingAuthorization(client, OAuthRedirect::customScheme(), discovery, scopes);

    // Upper case and no braces: the default text of QUuid, lower case within braces, would not
    // match.
    const QRegularExpression upperCaseUUID(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(upperCaseUUID.match(first.state).hasMatch()) << first.state.toStdString();
    EXPECT_NE(first.state, second.state);
    // 32 bytes in base64url without padding take 43 characters: 256 bits at 6 bits each is 42.7,
    // rounded up.
    EXPECT_EQ(first.codeVerifier.size(), 43);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(first.codeVerifier).hasMatch());
    EXPECT_NE(first.codeVerifier, second.codeVerifier);

    // The pending authorization has to carry everything it was made with, since the answer arrives
    // later and is judged from this object.
    EXPECT_EQ(first.registration, client);
    EXPECT_EQ(first.redirect, OAuthRedirect::customScheme());
    EXPECT_EQ(first.discovery, discovery);
    EXPECT_EQ(first.scopes, scopes);
    EXPECT_EQ(QUrlQuery(first.url).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              QStringLiteral("tarnwick://mcp-oauth"));
}

// A fixed pair of verifier and challenge catches a wrong hash or encoding, which the parameterised
// test cannot, because it computes its expected value with the same function.
TEST(AuthorizationRequest, ChallengesWithTheSHA256OfTheVerifier)
{
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(vosk::MCPOAuth::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

} // namespace authorization_request_tests
