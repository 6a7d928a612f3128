/*
 * Pins three things with tables of cases: where the policy tag lands in served HTML, which body an
 * mcpapp address gets, and which navigations a frame may make. The first test compares withPolicy
 * with literal strings. The second then uses withPolicy to build the bodies it expects from the
 * handler, so a failure in the first can make the second misleading.
 */
#include "Screens/ToolViews/MCPAppSchemeHandler.h"

#include "Screens/ToolViews/MCPAppWebPage.h"

#include <QUrl>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::mcp_app_scheme_handler_tests {

TEST(MCPAppSchemeHandler, ThePolicyComesBeforeAnyContentAndAfterADoctype)
{
    // The policy sits inside a double-quoted attribute, so its quotes must become &quot; and its
    // ampersand &amp;. A raw quote would end the attribute early and cut the policy short.
    const QString tag = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src &quot;x&quot; &amp;\">");
    // A leading doctype is found in either case and after spaces, and the tag goes right behind
    // its closing bracket, before the newline. A doctype further down does not count, so there the
    // tag comes first. Empty HTML still yields the tag.
    const std::vector<std::pair<QString, QString>> cases{
        {"<!DOCTYPE html><p>a</p>", "<!DOCTYPE html>" + tag + "<p>a</p>"},
        {"  <!doctype HTML>\n<p>a</p>", "  <!doctype HTML>" + tag + "\n<p>a</p>"},
        {"<p>a</p><!DOCTYPE html>", tag + "<p>a</p><!DOCTYPE html>"},
        {"", tag},
    };
    for (const auto& [html, served] : cases)
        EXPECT_EQ(MCPAppSchemeHandler::withPolicy(html, QStringLiteral("default-src \"x\" &")), served) << html.toStdString();
}

TEST(MCPAppSchemeHandler, EachHostGetsItsPageAndOthersNothing)
{
    duzudevi::MCPApps::Page page;
    page.html = QStringLiteral("<!DOCTYPE html><p>notes</p>");
    page.connectDomains = {QStringLiteral("https://api.example.com")};
    const MCPAppSchemeHandler handler(page);
    const QByteArray view = MCPAppSchemeHandler::withPolicy(page.html, page.contentSecurityPolicy()).toUtf8();
    const QByteArray host = MCPAppSchemeHandler::withPolicy(MCPAppSchemeHandler::hostPage(),
                                                           MCPAppSchemeHandler::hostPagePolicy()).toUtf8();
    // The host alone picks the body: two different paths under view give the same page. An unknown
    // host and an empty one both give nullopt.
    const std::vector<std::pair<QString, std::optional<QByteArray>>> cases{
        {"mcpapp://view/app.html", view}, {"mcpapp://view/other/path.js", view},
        {"mcpapp://host/index.html", host}, {"mcpapp://other/x", std::nullopt}, {"mcpapp:///x", std::nullopt}};
    for (const auto& [address, body] : cases)
        EXPECT_EQ(handler.body(QUrl(address)), body) << address.toStdString();
    EXPECT_TRUE(view.contains("connect-src 'self' https://api.example.com"));
    EXPECT_EQ(MCPAppSchemeHandler::hostPagePolicy(),
              QStringLiteral("default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; frame-src mcpapp:"));
}

TEST(MCPAppWebPage, NavigationStaysOnTheTwoPagesInTheirOwnFrames)
{
    struct Case {
        const char* address;
        bool isMainFrame;
        bool allowed;
    };
    // The host page may load in the main frame and the view in a subframe, but not the other way
    // round. The blank addresses pass in a subframe. QUrl lowercases the scheme, so the last row
    // is refused for its host, not for its capitals.
    const std::vector<Case> cases{{"mcpapp://host/index.html", true, true},   {"mcpapp://view/app.html", false, true},
                                  {"mcpapp://view/app.html", true, false},    {"mcpapp://host/index.html", false, false},
                                  {"about:blank", false, true},               {"about:srcdoc", false, true},
                                  {"about:blank", true, false},               {"data:text/html,hi", false, false},
                                  {"https://example.com/", false, false},     {"https://example.com/", true, false},
                                  {"file:///etc/passwd", false, false},       {"MCPAPP://other/x", false, false}};
    for (const Case& test : cases)
        EXPECT_EQ(MCPAppWebPage::allows(QUrl(QString::fromLatin1(test.address)), test.isMainFrame), test.allowed)
            << test.address << " main frame " << test.isMainFrame;
}

} // namespace vosk::testing::mcp_app_scheme_handler_tests
