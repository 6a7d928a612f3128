// Which addresses the agent's browser may open.

#include "Browser/BrowseTool.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// Runs a table of typed addresses through BrowseTool::validatedURL and compares the address to
// open, or the exact refusal, with the expected text. The result holds either a QUrl or a
// ToolFailure, and a row's opens flag says which of the two must be there. Two direct calls of
// parseAddress follow the table.
TEST(BrowseToolAddressTest, HttpsAndThisComputersServersPassAndEverythingElseIsRefusedWithItsReason)
{
    struct Case {
        QString text;
        // The address opened, or the refusal.
        QString expected;
        bool opens;
    };
    const std::vector<Case> cases{
        {"localhost:3000", "http://localhost:3000", true},
        {"HTTPS://127.0.0.1:8443/app", "https://127.0.0.1:8443/app", true},
        {"[::1]:5173", "http://[::1]:5173", true},
        {"app.localhost", "http://app.localhost", true},
        {"example.com", "https://example.com", true},
        {"http://example.com/a?b=1#c", "https://example.com/a?b=1#c", true},
        {"  https://example.com/x  ", "https://example.com/x", true},
        {"172.32.1.1", "https://172.32.1.1", true},
        {"172.15.0.1", "https://172.15.0.1", true},
        {"ftp://example.com/file", "Only https pages can be opened, not ftp ones.", false},
        {"192.168.1.20:8080", "192.168.1.20 is a local or private network address, which the browser refuses.", false},
        {"10.0.0.5", "10.0.0.5 is a local or private network address, which the browser refuses.", false},
        {"Printer.LOCAL", "printer.local is a local or private network address, which the browser refuses.", false},
        {"172.20.1.1", "172.20.1.1 is a local or private network address, which the browser refuses.", false},
        {"0.0.0.0", "0.0.0.0 is a local or private network address, which the browser refuses.", false},
        {"https://metadata.internal/",
            "metadata.internal is a local or private network address, which the browser refuses.", false},
        {" \n ", "url is required: the page's address.", false},
        {"https://", "https:// names no host.", false},
        {"https://exa mple.com", "https://exa mple.com is not a valid URL.", false},
    };
    for (const Case& example : cases) {
        const BrowseTool::CheckedURL checked = BrowseTool::validatedURL(example.text);
        if (example.opens) {
            // Stops the test on the wrong alternative, because std::get on the next line would
            // throw.
            ASSERT_TRUE(std::holds_alternative<QUrl>(checked)) << example.text.toStdString();
            EXPECT_EQ(std::get<QUrl>(checked).toString(), example.expected) << example.text.toStdString();
        } else {
            ASSERT_TRUE(std::holds_alternative<ToolFailure>(checked)) << example.text.toStdString();
            EXPECT_EQ(std::get<ToolFailure>(checked).message(), example.expected) << example.text.toStdString();
        }
    }
    EXPECT_EQ(BrowseTool::parseAddress(QStringLiteral("0.0.0.0")), std::nullopt);
    EXPECT_EQ(BrowseTool::parseAddress(QStringLiteral("example.com")), std::nullopt);
}

} // namespace
