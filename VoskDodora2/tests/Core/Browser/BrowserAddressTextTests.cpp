// What the browser's address bar shows of a page's address.

#include "Core/Browser/BrowserAddressText.h"

#include <gtest/gtest.h>

using namespace vosk;
using namespace vosk::BrowserAddressText;

namespace {

// Wrapped in an optional because the functions under test take one, with nullopt for a page that
// has no address.
std::optional<QUrl> address(const char* text)
{
    return QUrl(QString::fromUtf8(text));
}

TEST(BrowserAddressTextTests, DisplayTextIsTheHostInShort)
{
    struct Case {
        std::optional<QUrl> url;
        QString expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, ""},
        {address("about:blank"), ""},
        {address("ABOUT:blank"), ""},
        {address("mailto:someone@example.com"), ""},
        {address("https://www.example.com/path?q=1"), "example.com"},
        {address("https://www2.example.com/"), "www2.example.com"},
        {address("https://example.com:8443/"), "example.com"},
        {address("http://localhost:3000/app"), "localhost:3000"},
        {address("http://127.0.0.1:8080/"), "127.0.0.1:8080"},
        {address("http://[::1]:5173/"), "::1:5173"},
        {address("http://shop.localhost:4000/"), "shop.localhost:4000"},
        {address("http://localhost/"), "localhost"},
        {address("https://192.168.1.10:8080/"), "192.168.1.10"},
    };
    for (const Case& example : cases) {
        // A missing url has nothing to print, so it needs a name of its own in the trace.
        SCOPED_TRACE(example.url ? example.url->toString().toStdString() : "none");
        EXPECT_EQ(displayText(example.url), example.expected);
    }
}

TEST(BrowserAddressTextTests, EditingStartsFromTheWholeAddress)
{
    // The escape, the query and the fragment all stay, so entering the text unchanged means the
    // same address.
    EXPECT_EQ(editingText(address("https://news.example.com/a%20b?q=1#top")),
              QStringLiteral("https://news.example.com/a%20b?q=1#top"));
    EXPECT_EQ(editingText(address("about:blank")), QString());
    EXPECT_EQ(editingText(std::nullopt), QString());
}

TEST(BrowserAddressTextTests, HostsSplitBeforeTheirRegistrableDomain)
{
    struct Case {
        QString host;
        // The first part keeps its trailing dot, so the two parts joined give the host back
        // unchanged.
        HostSplit expected;
    };
    // Counting two labels from the end is not enough: that would split news.bbc.co.uk before
    // co.uk. Capitals do not hinder the match and are kept as given. Hosts made of numbers and
    // IPv6 addresses stay whole, even 1.2.3.4.5, which is no IPv4 address.
    const std::vector<Case> cases{
        {"news.example.com", {"news.", "example.com"}},
        {"a.b.example.com", {"a.b.", "example.com"}},
        {"example.com", {"", "example.com"}},
        {"localhost", {"", "localhost"}},
        {"news.bbc.co.uk", {"news.", "bbc.co.uk"}},
        {"bbc.co.uk", {"", "bbc.co.uk"}},
        {"www.example.com.au", {"www.", "example.com.au"}},
        {"192.168.1.10", {"", "192.168.1.10"}},
        {"1.2.3.4.5", {"", "1.2.3.4.5"}},
        {"fe80::1", {"", "fe80::1"}},
        {"News.Example.COM", {"News.", "Example.COM"}},
        // A public suffix alone is nobody's domain.
        {"city.kawasaki.jp", {"", "city.kawasaki.jp"}},
        {"a..example.com", {"a..", "example.com"}},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.host.toStdString());
        EXPECT_EQ(splitHost(example.host), example.expected);
    }
}

TEST(BrowserAddressTextTests, TheDomainIsMarkedOnlyInTheUnchangedAddress)
{
    const std::optional<QUrl> page = address("https://news.example.com/example.com");
    // The first occurrence of the host, its last two labels.
    EXPECT_EQ(domainInAddress(QStringLiteral("https://news.example.com/example.com"), page), (DomainRange{13, 11}));
    // One character is gone from the end, so the text is no longer the page's address and nothing
    // is marked.
    EXPECT_EQ(domainInAddress(QStringLiteral("https://news.example.com/example.co"), page), std::nullopt);
    EXPECT_EQ(domainInAddress(QStringLiteral("https://news.example.com/example.com"), std::nullopt), std::nullopt);
    const std::optional<QUrl> literal = address("http://127.0.0.1:3000/");
    EXPECT_EQ(domainInAddress(QStringLiteral("http://127.0.0.1:3000/"), literal), (DomainRange{7, 9}));
    const std::optional<QUrl> noHost = address("about:blank");
    // The text matches the page's address, but there is no host to mark.
    EXPECT_EQ(domainInAddress(QStringLiteral("about:blank"), noHost), std::nullopt);
}

} // namespace
