/*
 * Checks redirects in two layers: first whether a rule allows a target URL, then what request
 * follows from a redirect response. The hop tests start from one POST loaded with a body,
 * credentials and plain headers, and vary the location, status or rule around it. A refused
 * target, another status or a request without a rule gives an empty optional, which the tests
 * treat as no hop.
 */
#include "Foundation/HttpRedirectHop.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// Content-Type goes in first and the status test relies on that position. The rule names its extra
// header in lower case while the request sends X-Api-Key, so dropping it also shows that names
// match without regard to case.
HttpRequest signedPost(HttpRedirectRule::Targets targets)
{
    HttpRequest request;
    request.url = QUrl("https://mcp.example.test/mcp");
    request.method = "POST";
    request.body = R"({"jsonrpc":"2.0"})";
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Authorization", "Bearer secret");
    request.setHeader("Cookie", "session=1");
    request.setHeader("Proxy-Authorization", "Basic eA==");
    request.setHeader("X-Api-Key", "key");
    request.setHeader("Mcp-Session-Id", "abc");
    request.redirectRule = HttpRedirectRule{targets, {"x-api-key"}};
    return request;
}

// Keeps the request's header order, so a comparison with an expected list checks order as well as
// presence.
QList<QByteArray> headerNames(const HttpRequest& request)
{
    QList<QByteArray> names;
    for (const auto& field : request.headers)
        names.append(field.first);
    return names;
}

} // namespace

TEST(HttpRedirectRule, FollowsOnlyHttpsAndForSameOriginOnlyTheSameHostAndPort)
{
    using Targets = HttpRedirectRule::Targets;
    struct Case {
        const char* first;
        const char* target;
        bool anyHttps;
        bool sameOrigin;
    };
    const std::vector<Case> cases = {
        {"https://a.test/x", "https://a.test:443/y", true, true},
        {"https://a.test/x", "https://A.TEST/y", true, true},
        {"https://a.test:8443/x", "https://a.test:8443/y", true, true},
        {"https://a.test/x", "https://b.test/y", true, false},
        {"https://a.test/x", "https://a.test:8443/y", true, false},
        {"https://a.test/x", "http://a.test/y", false, false},
        {"https://a.test/x", "HTTPS://a.test/y", true, true},
        // A missing port counts as 443 even after plain http.
        {"http://a.test/x", "https://a.test/y", true, true},
        {"https://a.test/x", "ftp://a.test/y", false, false},
        {"https://a.test/x", "", false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.first) + " -> " + test.target);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ((HttpRedirectRule{Targets::anyHttps, {}}.allows(QUrl(test.first), QUrl(test.target))), test.anyHttps);
        EXPECT_EQ((HttpRedirectRule{Targets::sameHttpsOrigin, {}}.allows(QUrl(test.first), QUrl(test.target))),
                  test.sameOrigin);
    }
}

TEST(HttpRedirectHop, AHopToAnotherOriginGoesWithoutCredentials)
{
    const HttpRequest first = signedPost(HttpRedirectRule::Targets::anyHttps);

    // Status 307 keeps method and body, so the two hops differ in their origin alone. The second
    // location is relative and resolves against the current URL, which keeps the host.
    const std::optional<HttpRequest> elsewhere = HttpRedirectHop::next(first, first.url, 307, "https://other.test/mcp");
    const std::optional<HttpRequest> samePlace = HttpRedirectHop::next(first, first.url, 307, "/moved");

    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->url, QUrl("https://other.test/mcp"));
    // Authorization, Cookie and Proxy-Authorization go without being named in the rule, X-Api-Key
    // because the rule names it. Mcp-Session-Id is in neither group and travels on.
    EXPECT_EQ(headerNames(*elsewhere), (QList<QByteArray>{"Content-Type", "Mcp-Session-Id"}));
    EXPECT_EQ(elsewhere->body, first.body);
    ASSERT_TRUE(samePlace);
    EXPECT_EQ(samePlace->url, QUrl("https://mcp.example.test/moved"));
    EXPECT_EQ(samePlace->headers, first.headers);
}

TEST(HttpRedirectHop, StatusesKeepOrDropTheMethodAndBody)
{
    struct Case {
        int status;
        QByteArray method;
        QByteArray nextMethod;
        bool keepsBody;
    };
    // A POST turns into a bodiless GET on 301, 302 and 303 but stays as it is on 307 and 308.
    // Other methods are not rewritten here: DELETE survives a 302 and HEAD a 303, both with the
    // body.
    const std::vector<Case> cases = {
        {307, "POST", "POST", true}, {308, "POST", "POST", true}, {303, "POST", "GET", false},
        {301, "POST", "GET", false}, {302, "POST", "GET", false}, {302, "DELETE", "DELETE", true},
        {303, "HEAD", "HEAD", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.status);
        HttpRequest first = signedPost(HttpRedirectRule::Targets::anyHttps);
        first.method = test.method;

        const std::optional<HttpRequest> hop = HttpRedirectHop::next(first, first.url, test.status, "/next");

        ASSERT_TRUE(hop);
        EXPECT_EQ(hop->method, test.nextMethod);
        EXPECT_EQ(hop->body.has_value(), test.keepsBody);
        // Content-Type describes the body and must leave with it. The hop stays on the same
        // origin, so the credentials remain and the list is not empty when front() is read; after
        // a 303 on POST the front is Authorization.
        EXPECT_EQ(hop->headers.front().first == "Content-Type", test.keepsBody);
    }
}

TEST(HttpRedirectHop, RefusedTargetsAndOtherStatusesGiveNoHop)
{
    const HttpRequest anyHttps = signedPost(HttpRedirectRule::Targets::anyHttps);
    const HttpRequest sameOrigin = signedPost(HttpRedirectRule::Targets::sameHttpsOrigin);
    // Without a rule even a same-origin 307 is not followed, so following redirects is something a
    // request has to ask for.
    HttpRequest withoutRule = anyHttps;
    withoutRule.redirectRule.reset();

    EXPECT_FALSE(HttpRedirectHop::next(anyHttps, anyHttps.url, 307, "http://mcp.example.test/mcp"));
    EXPECT_FALSE(HttpRedirectHop::next(sameOrigin, sameOrigin.url, 307, "https://other.test/mcp"));
    EXPECT_FALSE(HttpRedirectHop::next(anyHttps, anyHttps.url, 307, ""));
    EXPECT_FALSE(HttpRedirectHop::next(anyHttps, anyHttps.url, 304, "/next"));
    EXPECT_FALSE(HttpRedirectHop::next(anyHttps, anyHttps.url, 200, "/next"));
    EXPECT_FALSE(HttpRedirectHop::next(withoutRule, withoutRule.url, 307, "/next"));
    // The positive case shows that the refusals above come from their targets: an explicit port
    // 443 equals the missing port of the first URL.
    EXPECT_TRUE(HttpRedirectHop::next(sameOrigin, sameOrigin.url, 308, "https://mcp.example.test:443/v2"));
}
