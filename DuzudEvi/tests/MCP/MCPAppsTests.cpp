/*
 * Checks how MCPApps turns the result of reading a resource into a Page, and how that Page becomes
 * a Content-Security-Policy. The helpers build results around one HTML item, with optional extra
 * fields or "ui" metadata. MCPApps::page picks an item, decodes its text or blob and takes over
 * the domain lists; contentSecurityPolicy writes them into directives, and reachingFrom first
 * narrows them to what the server's own address permits.
 */
#include "MCP/MCPApps.h"

#include <gtest/gtest.h>

using duzudevi::JSONValue;
namespace MCPApps = duzudevi::MCPApps;

namespace {

const QString pageAddress = QStringLiteral("ui://get-time/mcp-app.html");
const QString pageHTML = QStringLiteral("<!doctype html><p>Zeit</p>");

JSONValue readResult(JSONValue::Array contents)
{
    return JSONValue::object({{"contents", JSONValue(std::move(contents))}});
}

// Entries in extra are added to the item and replace "uri" or "text" if they use the same key.
JSONValue htmlItem(JSONValue::Object extra = {})
{
    JSONValue::Object item{{"uri", JSONValue(pageAddress)}, {"text", JSONValue(pageHTML)}};
    for (auto& [key, value] : extra)
        item[key] = value;
    return JSONValue(item);
}

// Places csp under "_meta", "ui", "csp", beside other settings in ui such as "prefersBorder"; a
// "csp" already in ui is overwritten.
JSONValue cspItem(JSONValue csp, JSONValue::Object ui = {})
{
    ui[QStringLiteral("csp")] = std::move(csp);
    return htmlItem({{"_meta", JSONValue::object({{"ui", JSONValue(ui)}})}});
}

} // namespace

TEST(MCPAppsPage, TheItemNamingTheAddressIsTakenElseTheFirstOne)
{
    // Placed first in the list below, so taking an item by position alone would return the wrong
    // page.
    const JSONValue other = JSONValue::object({{"uri", "ui://other"}, {"text", "<p>other</p>"}});
    auto named = MCPApps::page(readResult({other, htmlItem()}), pageAddress);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->html, pageHTML);

    // Without "uri" the only content is still the page.
    auto unnamed = MCPApps::page(readResult({JSONValue::object({{"text", "<p>a</p>"}})}), pageAddress);
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->html, QStringLiteral("<p>a</p>"));

    // No item names the address, so the first is used even though its "uri" is a different one.
    auto fallback = MCPApps::page(readResult({other}), pageAddress);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->html, QStringLiteral("<p>other</p>"));
}

TEST(MCPAppsPage, OnlyHTMLOrUntypedContentIsAPage)
{
    struct Case {
        std::optional<QString> mimeType;
        bool isPage;
    };
    // The type is compared without regard to case or to parameters after the semicolon. A missing
    // or empty type counts as HTML, whereas XHTML does not.
    const std::vector<Case> cases{
        {QStringLiteral("text/html;profile=mcp-app"), true},
        {QStringLiteral("TEXT/HTML"), true},
        {std::nullopt, true},
        {QStringLiteral(""), true},
        {QStringLiteral("text/plain"), false},
        {QStringLiteral("application/xhtml+xml"), false},
    };
    for (const Case& testCase : cases) {
        // With no type the key is left out altogether, which is a different input from the row
        // with an empty string.
        JSONValue::Object extra;
        if (testCase.mimeType)
            extra[QStringLiteral("mimeType")] = *testCase.mimeType;
        EXPECT_EQ(MCPApps::page(readResult({htmlItem(extra)}), pageAddress).has_value(), testCase.isPage)
            << testCase.mimeType.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(MCPAppsPage, ABlobIsDecodedAsUTF8AndNothingUsableIsNoPage)
{
    const QString base64 = QString::fromLatin1(pageHTML.toUtf8().toBase64());
    // A line break inside the Base64 is not part of the alphabet and is passed over.
    const QString wrapped = base64.left(8) + QStringLiteral("\n") + base64.mid(8);
    auto fromBlob = MCPApps::page(readResult({JSONValue::object({{"blob", JSONValue(wrapped)}})}), pageAddress);
    ASSERT_TRUE(fromBlob);
    EXPECT_EQ(fromBlob->html, pageHTML);

    // The byte 0xFF never occurs in UTF-8. It becomes U+FFFD and the page is still accepted, so
    // one bad byte does not lose the whole page.
    const QByteArray notUTF8("<p>\xff</p>");
    auto replaced = MCPApps::page(
        readResult({JSONValue::object({{"blob", JSONValue(QString::fromLatin1(notUTF8.toBase64()))}})}), pageAddress);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->html, QStringLiteral("<p>\uFFFD</p>"));

    // Five Base64 characters leave one over after a group of four, and its 6 bits cannot fill a
    // byte, so decoding fails. The lines below go through a blob that is no string, an item
    // without content, an empty list, "contents" that is no list and an item that is no object;
    // each gives no page rather than an error.
    EXPECT_FALSE(MCPApps::page(readResult({JSONValue::object({{"blob", "abcde"}})}), pageAddress));
    EXPECT_FALSE(MCPApps::page(readResult({JSONValue::object({{"blob", 12}})}), pageAddress));
    EXPECT_FALSE(MCPApps::page(readResult({JSONValue::object({{"uri", JSONValue(pageAddress)}})}), pageAddress));
    EXPECT_FALSE(MCPApps::page(readResult({}), pageAddress));
    EXPECT_FALSE(MCPApps::page(JSONValue::object({{"contents", "not a list"}}), pageAddress));
    EXPECT_FALSE(MCPApps::page(readResult({JSONValue("just text")}), pageAddress));
}

TEST(MCPAppsPage, OnlyPlainWebOriginsAreAllowed)
{
    struct Case {
        QString origin;
        bool kept;
    };
    const std::vector<Case> cases{
        {QStringLiteral("https://api.example.com"), true},
        {QStringLiteral("WSS://Live.Example.com"), true},
        {QStringLiteral("http://127.0.0.1:8080"), true},
        {QStringLiteral("ws://x"), true},
        {QStringLiteral("ftp://files.example.com"), false},
        {QStringLiteral("https://"), false},
        {QStringLiteral("example.com"), false},
        {QStringLiteral("https://a.example; script-src *"), false},
        {QStringLiteral("https://a.example,https://b.example"), false},
        {QStringLiteral("'unsafe-eval'"), false},
        {QStringLiteral("https://a.example\tb"), false},
        {QStringLiteral("https://a.example "), false},
    };
    // The number and the null are passed over without spoiling the origins that follow.
    JSONValue::Array list{JSONValue(42), JSONValue()};
    QStringList expected;
    for (const Case& testCase : cases) {
        list.push_back(JSONValue(testCase.origin));
        if (testCase.kept)
            expected.append(testCase.origin);
        // Each origin is also tried alone, so that a failure names the row; the combined list
        // afterwards checks the order.
        EXPECT_EQ(MCPApps::allowedOrigins(JSONValue::array({JSONValue(testCase.origin)})).size(),
                  testCase.kept ? 1 : 0)
            << testCase.origin.toStdString();
    }
    // Order and duplicates stay; the case is not changed.
    list.push_back(JSONValue(cases.front().origin));
    expected.append(cases.front().origin);
    EXPECT_EQ(MCPApps::allowedOrigins(JSONValue(list)), expected);
    // A bare string is not taken as a list of one.
    EXPECT_TRUE(MCPApps::allowedOrigins(JSONValue("https://a.example")).isEmpty());
    EXPECT_TRUE(MCPApps::allowedOrigins(std::nullopt).isEmpty());
}

TEST(MCPAppsPage, SettingsComeFromTheUIMetadata)
{
    const JSONValue csp = JSONValue::object({
        {"connectDomains", JSONValue::array({"wss://live.example.com"})},
        {"resourceDomains", JSONValue::array({"https://cdn.example.com", "https://fonts.example.com"})},
        {"frameDomains", JSONValue::array({"https://embed.example.com"})},
        {"baseUriDomains", JSONValue::array({"https://base.example.com"})},
    });
    // Each of the four keys must fill its own list, so every one is given different domains; a
    // mix-up between two lists would show.
    auto page = MCPApps::page(readResult({cspItem(csp, {{"prefersBorder", JSONValue(false)}})}), pageAddress);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->connectDomains, QStringList{QStringLiteral("wss://live.example.com")});
    EXPECT_EQ(page->resourceDomains,
              (QStringList{QStringLiteral("https://cdn.example.com"), QStringLiteral("https://fonts.example.com")}));
    EXPECT_EQ(page->frameDomains, QStringList{QStringLiteral("https://embed.example.com")});
    EXPECT_EQ(page->baseURIDomains, QStringList{QStringLiteral("https://base.example.com")});
    EXPECT_EQ(page->prefersBorder, false);

    // "baseURIDomains" with capitals is not the key; a non-boolean border is none.
    auto misspelt = MCPApps::page(
        readResult({cspItem(JSONValue::object({{"baseURIDomains", JSONValue::array({"https://base.example.com"})}}),
                            {{"prefersBorder", JSONValue("yes")}})}),
        pageAddress);
    ASSERT_TRUE(misspelt);
    EXPECT_TRUE(misspelt->baseURIDomains.isEmpty());
    EXPECT_EQ(misspelt->prefersBorder, std::nullopt);
}

TEST(MCPAppsContentSecurityPolicy, WithoutDomainsOnlyThePageItselfIsReached)
{
    // default-src 'none' refuses the kinds of loading that no directive names. It does not govern
    // base-uri, which therefore has to be written out even for an empty page.
    EXPECT_EQ(MCPApps::Page{}.contentSecurityPolicy(),
              QStringLiteral("default-src 'none'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
                             "connect-src 'self'; img-src 'self' data:; font-src 'self'; media-src 'self' data:; "
                             "frame-src 'none'; object-src 'none'; base-uri 'self'"));
}

TEST(MCPAppsContentSecurityPolicy, DomainsJoinTheirDirectives)
{
    MCPApps::Page page;
    // Resource domains join the script, style, image, font and media directives, but not
    // connect-src: loading a file from a host does not allow the page to send requests to it.
    page.resourceDomains = {QStringLiteral("https://a.example"), QStringLiteral("https://b.example")};
    EXPECT_EQ(page.contentSecurityPolicy(),
              QStringLiteral("default-src 'none'; script-src 'self' 'unsafe-inline' https://a.example https://b.example; "
                             "style-src 'self' 'unsafe-inline' https://a.example https://b.example; connect-src 'self'; "
                             "img-src 'self' data: https://a.example https://b.example; "
                             "font-src 'self' https://a.example https://b.example; "
                             "media-src 'self' data: https://a.example https://b.example; frame-src 'none'; "
                             "object-src 'none'; base-uri 'self'"));

    // Emptied so that the next policy shows the other three lists alone.
    page.resourceDomains.clear();
    page.connectDomains = {QStringLiteral("wss://c.example")};
    page.frameDomains = {QStringLiteral("https://f.example"), QStringLiteral("https://g.example")};
    page.baseURIDomains = {QStringLiteral("https://base.example")};
    // connect-src keeps 'self' and gains the domain, while frame-src and base-uri have their
    // defaults replaced. For frame-src this is necessary, since 'none' has meaning only as the
    // sole entry of a directive.
    EXPECT_EQ(page.contentSecurityPolicy(),
              QStringLiteral("default-src 'none'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
                             "connect-src 'self' wss://c.example; img-src 'self' data:; font-src 'self'; "
                             "media-src 'self' data:; frame-src https://f.example https://g.example; "
                             "object-src 'none'; base-uri https://base.example"));
}

TEST(MCPAppsContentSecurityPolicy, APageReachesOnlyWhereItsServerMayLead)
{
    // The order matters, because the rows below cut the list by index: 0 and 1 are public hosts, 2
    // to 6 are loopback or local network addresses, and 7 and 8 are link-local.
    const QStringList declared = {
        QStringLiteral("https://cdn.example.com"),      QStringLiteral("https://*.example.net"),
        QStringLiteral("http://localhost:3000"),        QStringLiteral("ws://127.0.0.1:9000"),
        QStringLiteral("https://router.lan"),           QStringLiteral("http://192.168.1.1"),
        QStringLiteral("http://[::1]:8080"),            QStringLiteral("http://169.254.169.254"),
        QStringLiteral("http://[fe80::1]"),
    };
    MCPApps::Page page;
    page.connectDomains = declared;
    page.resourceDomains = declared;
    page.frameDomains = declared;
    page.baseURIDomains = declared;
    struct Case {
        const char* server;
        QStringList kept;
    };
    // A server on a public host keeps only the two public entries, so its page cannot reach into
    // the user's own network. A server that is itself local keeps the first seven; link-local
    // addresses are dropped even then.
    const std::vector<Case> cases = {
        {"https://mcp.example.org/mcp", {declared[0], declared[1]}},
        {"https://localhost:8443/mcp", declared.mid(0, 7)},
        {"https://192.168.1.20/mcp", declared.mid(0, 7)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.server);
        // The first row keeps two domains and the second expects seven, so reachingFrom must
        // return a narrowed copy and leave page itself unchanged.
        const MCPApps::Page held = page.reachingFrom(QUrl(QString::fromLatin1(test.server)));
        EXPECT_EQ(held.connectDomains, test.kept);
        EXPECT_EQ(held.resourceDomains, test.kept);
        EXPECT_EQ(held.frameDomains, test.kept);
        EXPECT_EQ(held.baseURIDomains, test.kept);
        EXPECT_EQ(held.html, page.html);
    }
    // The narrowing has to carry through to the policy text, since that is what names the hosts a
    // page may reach.
    EXPECT_FALSE(page.reachingFrom(QUrl(QStringLiteral("https://mcp.example.org/mcp")))
                     .contentSecurityPolicy()
                     .contains(QStringLiteral("localhost")));
}
