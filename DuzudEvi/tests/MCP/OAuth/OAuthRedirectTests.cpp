/*
 * Checks that OAuthRedirect and its URI text map onto each other. One test writes URIs from the
 * two factories; the other parses strings and expects an empty optional for near misses.
 */
#include "MCP/OAuth/OAuthRedirect.h"

#include <gtest/gtest.h>

using duzudevi::OAuthRedirect;

TEST(OAuthRedirect, NamesTheLoopbackCallbackOrTheAppsScheme)
{
    EXPECT_EQ(OAuthRedirect::loopback(42813).uri(), "http://localhost:42813/callback");
    EXPECT_EQ(OAuthRedirect::loopback(7).uri(), "http://localhost:7/callback");
    // 65535 is the largest port a 16-bit number holds; the parsing table below expects 65536 to be
    // refused.
    EXPECT_EQ(OAuthRedirect::loopback(65535).uri(), "http://localhost:65535/callback");
    EXPECT_EQ(OAuthRedirect::customScheme().uri(), "tarnwick://mcp-oauth");
}

TEST(OAuthRedirect, IsReadBackOnlyFromTheTwoFormsItWrites)
{
    struct Case {
        const char* uri;
        std::optional<OAuthRedirect> expected;
    };
    // The refused strings vary the host, scheme, path, trailing slash and port, so a parser that
    // only compares a prefix fails here.
    const std::vector<Case> cases = {
        {"tarnwick://mcp-oauth", OAuthRedirect::customScheme()},
        {"http://localhost:42813/callback", OAuthRedirect::loopback(42813)},
        {"http://localhost:1/callback", OAuthRedirect::loopback(1)},
        {"tarnwick://mcp-oauth/", std::nullopt},
        {"tarnwick://other", std::nullopt},
        {"http://localhost/callback", std::nullopt},
        {"http://localhost:65536/callback", std::nullopt},
        {"https://localhost:42813/callback", std::nullopt},
        {"http://127.0.0.1:42813/callback", std::nullopt},
        {"http://localhost:42813/other", std::nullopt},
        {"http://localhost:42813/callback/", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.uri);
        EXPECT_EQ(OAuthRedirect::fromUri(QString::fromUtf8(test.uri)), test.expected);
    }
}
