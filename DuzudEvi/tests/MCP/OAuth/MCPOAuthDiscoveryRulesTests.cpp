/*
 * Checks the address and scope rules that discovery applies before a sign-in, each test running a
 * table of inputs through one MCPOAuth function. The rules build on one another: the server URL
 * gives the addresses to ask for resource metadata, an issuer gives the addresses to ask for
 * server metadata, and the answers then decide the resource indicator and the scopes to request.
 * The calls take values and return values, so no server is started and the tests can run in any
 * order. Lists are compared with their order, because the order of candidates and scopes is part
 * of the rule.
 */
#include "MCP/OAuth/MCPOAuthOrigin.h"
#include "MCP/OAuth/MCPOAuthProtectedResource.h"
#include "MCP/OAuth/MCPOAuthRequestedScopes.h"
#include "MCP/OAuth/MCPOAuthServerMetadata.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace duzudevi;

namespace {

// Goes through QUrl's default tolerant parsing, so a row may hold text that is relative or has no
// host; the function under test has to cope with that, not this helper.
QUrl url(const char* text)
{
    return QUrl(QString::fromUtf8(text));
}

// Turns the addresses into fully encoded text, so that an escape or a trailing slash that differs
// shows up in the comparison and a failure prints readable addresses.
QStringList texts(const QList<QUrl>& urls)
{
    QStringList result;
    for (const QUrl& each : urls)
        result.append(each.toString(QUrl::FullyEncoded));
    return result;
}

// Only the resource differs between callers. The authorization server is filled in so that the
// metadata has an entry there as well, but no expectation in these tests looks at it.
ProtectedResourceMetadata resourceNaming(const char* resource)
{
    ProtectedResourceMetadata metadata;
    metadata.resource = QString::fromUtf8(resource);
    metadata.authorizationServers = {QStringLiteral("https://auth.example.com")};
    return metadata;
}

} // namespace

TEST(MCPOAuthDiscoveryRules, OriginKeepsSchemeHostAndEveryPortButHttps443)
{
    const struct {
        const char* url;
        std::optional<QString> origin;
    } cases[] = {
        {"https://mcp.example.com/mcp", QStringLiteral("https://mcp.example.com")},
        {"https://mcp.example.com:443/mcp", QStringLiteral("https://mcp.example.com")},
        {"https://mcp.example.com:8443/", QStringLiteral("https://mcp.example.com:8443")},
        {"http://mcp.example.com:80/x", QStringLiteral("http://mcp.example.com:80")},
        {"http://mcp.example.com:443/x", QStringLiteral("http://mcp.example.com:443")},
        {"HTTPS://MCP.Example.COM/Path", QStringLiteral("https://mcp.example.com")},
        {"https://[::1]:9000/mcp", QStringLiteral("https://[::1]:9000")},
        {"/relative/path", std::nullopt},
        {"mailto:someone@example.com", std::nullopt},
    };
    for (const auto& each : cases) {
        // Names the row in a failure message, as every row fails at the same line. EXPECT rather
        // than ASSERT lets the remaining rows run after one fails.
        SCOPED_TRACE(each.url);
        EXPECT_EQ(MCPOAuth::origin(url(each.url)), each.origin);
    }
}

TEST(MCPOAuthDiscoveryRules, ResourceCandidatesPutThePathInsertedAddressFirst)
{
    // The well-known part goes between the origin and the server's path, and the bare address
    // follows as the fallback. The path is kept as written: /a/b/ gives
    // .../oauth-protected-resource/a/b/ with its last slash. An empty path and a lone slash would
    // make both addresses alike, so just one is expected, and a relative URL gives an empty list.
    const struct {
        const char* server;
        QStringList candidates;
    } cases[] = {
        {"https://mcp.example.com/mcp",
         {QStringLiteral("https://mcp.example.com/.well-known/oauth-protected-resource/mcp"),
          QStringLiteral("https://mcp.example.com/.well-known/oauth-protected-resource")}},
        {"https://mcp.example.com:8443/a/b/",
         {QStringLiteral("https://mcp.example.com:8443/.well-known/oauth-protected-resource/a/b/"),
          QStringLiteral("https://mcp.example.com:8443/.well-known/oauth-protected-resource")}},
        {"https://mcp.example.com/", {QStringLiteral("https://mcp.example.com/.well-known/oauth-protected-resource")}},
        {"https://mcp.example.com", {QStringLiteral("https://mcp.example.com/.well-known/oauth-protected-resource")}},
        {"/mcp", {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.server);
        EXPECT_EQ(texts(MCPOAuth::resourceMetadataURLs(url(each.server))), each.candidates);
    }
}

TEST(MCPOAuthDiscoveryRules, ServerCandidatesAreTheWellKnownNamesOfAnHttpsIssuer)
{
    // An issuer without a path has two candidates and one with a path has three, since
    // openid-configuration is tried both before and after the path. Unlike the resource addresses,
    // these lose the trailing slash: /tenant/ gives .../oauth-authorization-server/tenant. An
    // issuer that is not a valid https URL gives no candidates, so plain http ends here without an
    // address to ask.
    const struct {
        const char* issuer;
        QStringList candidates;
    } cases[] = {
        {"https://auth.example.com",
         {QStringLiteral("https://auth.example.com/.well-known/oauth-authorization-server"),
          QStringLiteral("https://auth.example.com/.well-known/openid-configuration")}},
        {"https://auth.example.com/",
         {QStringLiteral("https://auth.example.com/.well-known/oauth-authorization-server"),
          QStringLiteral("https://auth.example.com/.well-known/openid-configuration")}},
        {"https://auth.example.com/tenant/",
         {QStringLiteral("https://auth.example.com/.well-known/oauth-authorization-server/tenant"),
          QStringLiteral("https://auth.example.com/.well-known/openid-configuration/tenant"),
          QStringLiteral("https://auth.example.com/tenant/.well-known/openid-configuration")}},
        {"HTTPS://Auth.Example.com:443/t",
         {QStringLiteral("https://auth.example.com/.well-known/oauth-authorization-server/t"),
          QStringLiteral("https://auth.example.com/.well-known/openid-configuration/t"),
          QStringLiteral("https://auth.example.com/t/.well-known/openid-configuration")}},
        {"http://auth.example.com", {}},
        {"auth.example.com", {}},
        {"https://auth example.com", {}},
        {"", {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.issuer);
        EXPECT_EQ(texts(MCPOAuth::metadataURLs(QString::fromUtf8(each.issuer))), each.candidates);
    }
}

TEST(MCPOAuthDiscoveryRules, AResourceNamesItsOriginsPathAndThePathsBelowIt)
{
    // The origins must be equal after normalising, so an upper-case host or :443 still matches
    // while another port, scheme or host does not. The path is then compared by whole segments:
    // /mcp covers /mcp and would cover /mcp/tools, but not /mcpx, although that text begins with
    // /mcp. A resource without a path covers the whole origin, and text that is no absolute URL
    // matches nothing.
    const struct {
        const char* resource;
        const char* server;
        bool matches;
    } cases[] = {
        {"https://mcp.example.com/mcp", "https://mcp.example.com/mcp", true},
        {"https://mcp.example.com/mcp/", "https://mcp.example.com/mcp/tools", true},
        {"https://mcp.example.com/mcp", "https://mcp.example.com/mcpx", false},
        {"https://mcp.example.com/mcp", "https://mcp.example.com/other", false},
        {"https://mcp.example.com", "https://mcp.example.com/anything/at/all", true},
        {"https://mcp.example.com/", "https://mcp.example.com/mcp", true},
        {"https://MCP.example.com:443/mcp", "https://mcp.example.com/mcp", true},
        {"https://mcp.example.com:8443/mcp", "https://mcp.example.com/mcp", false},
        {"http://mcp.example.com/mcp", "https://mcp.example.com/mcp", false},
        {"https://other.example.com/mcp", "https://mcp.example.com/mcp", false},
        {"not a url", "https://mcp.example.com/mcp", false},
        {"mcp", "https://mcp.example.com/mcp", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.resource) + " for " + each.server);
        EXPECT_EQ(MCPOAuth::resourceMatches(QString::fromUtf8(each.resource), url(each.server)), each.matches);
    }
}

TEST(MCPOAuthDiscoveryRules, TheIndicatorIsAMatchingResourceAsWrittenElseTheCanonicalServerURL)
{
    const struct {
        const char* server;
        std::optional<ProtectedResourceMetadata> resource;
        QString indicator;
    } cases[] = {
        {"https://mcp.example.com/mcp/tools", resourceNaming("https://mcp.example.com/mcp/"),
         QStringLiteral("https://mcp.example.com/mcp/")},
        {"https://mcp.example.com/other", resourceNaming("https://mcp.example.com/mcp"),
         QStringLiteral("https://mcp.example.com/other")},
        {"HTTPS://MCP.EXAMPLE.COM/Mcp/#part", std::nullopt, QStringLiteral("https://mcp.example.com/Mcp")},
        {"https://mcp.example.com/mcp?team=7#x", std::nullopt, QStringLiteral("https://mcp.example.com/mcp?team=7")},
        {"https://mcp.example.com:8443///", std::nullopt, QStringLiteral("https://mcp.example.com:8443")},
        {"https://mcp.example.com/mcp", ProtectedResourceMetadata{}, QStringLiteral("https://mcp.example.com/mcp")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.server);
        EXPECT_EQ(MCPOAuth::resourceIndicator(url(each.server), each.resource), each.indicator);
    }
}

TEST(MCPOAuthDiscoveryRules, RequestedScopesMergeInOrderWithoutRepeats)
{
    // Builds a discovery with just the three scope sources set; nullopt means that the source said
    // nothing, which the table keeps apart from an empty list.
    const auto discovery = [](std::optional<QStringList> challenged, std::optional<QStringList> published,
                              std::optional<QStringList> serverScopes) {
        MCPOAuthDiscovery found;
        found.challengedScopes = std::move(challenged);
        // Without published scopes the discovery gets no resource metadata at all, so those rows
        // also cover a missing resource, not merely one without scopes.
        if (published) {
            ProtectedResourceMetadata resource;
            resource.scopesSupported = std::move(published);
            found.resource = resource;
        }
        found.server.scopesSupported = std::move(serverScopes);
        return found;
    };
    // Holds read as well, to show that offline_access is the only scope taken over from the
    // server's own list.
    const QStringList withOffline{QStringLiteral("offline_access"), QStringLiteral("read")};
    // The order is base, entered, then challenged scopes, or published ones when the challenge is
    // absent or empty, and last offline_access if the server lists it. In the second row base a
    // comes first, entered b is added, the second a and the empty text are dropped, c follows from
    // the challenge and offline_access closes the list. If the base already has offline_access, it
    // keeps its earlier place and is not added again.
    const struct {
        const char* name;
        MCPOAuthDiscovery discovery;
        QStringList base;
        std::optional<QStringList> entered;
        QStringList scopes;
    } cases[] = {
        {"entered then challenged", discovery(QStringList{"c"}, QStringList{"p"}, std::nullopt), {"a"},
         QStringList{"b", "a", ""}, {"a", "b", "c"}},
        {"offline access when offered", discovery(QStringList{"c"}, std::nullopt, withOffline), {"a"},
         QStringList{"b", "a", ""}, {"a", "b", "c", "offline_access"}},
        {"nothing entered, no challenge: published", discovery(std::nullopt, QStringList{"p", "a"}, std::nullopt),
         {"a"}, std::nullopt, {"a", "p"}},
        {"empty entered counts as none", discovery(QStringList{"c"}, QStringList{"p"}, std::nullopt), {},
         QStringList{}, {"c"}},
        {"empty challenge falls to published", discovery(QStringList{}, QStringList{"p"}, std::nullopt), {},
         std::nullopt, {"p"}},
        {"base offline access kept in its place", discovery(std::nullopt, std::nullopt, withOffline),
         {"offline_access", "x"}, std::nullopt, {"offline_access", "x"}},
        {"nothing at all", discovery(std::nullopt, std::nullopt, std::nullopt), {}, std::nullopt, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(MCPOAuth::requestedScopes(each.discovery, each.base, each.entered), each.scopes);
    }
}
