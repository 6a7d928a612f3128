/*
 * Runs the shared link detector over short texts and compares each match as a pair: the stretch of
 * text it covers and the address it opens. found() turns matches into such pairs, and the tables
 * list them in reading order, or none where nothing may be linked. Later tests hold the host to
 * its label rules, pin offsets to UTF-16 units, and feed a million characters of repeated input to
 * catch a slow scan.
 */
#include "Views/Markdown/LinkDetector.h"

#include "ScopedHangGuard.h"

#include <gtest/gtest.h>

namespace {

using vosk::LinkDetector;

struct Found {
    QString text;
    QString url;

    // Lets whole vectors be compared in one expectation, which checks number, order and content of
    // the matches together.
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Found& found)
{
    return stream << found.text.toStdString() << " -> " << found.url.toStdString();
}

// Fully encoded addresses keep the expected strings plain ASCII, and cutting the text by start and
// length checks the range as well as the address.
std::vector<Found> found(const QString& text)
{
    std::vector<Found> all;
    for (const LinkDetector::Match& match : LinkDetector::shared()->detect(text))
        all.push_back({text.mid(match.start, match.length), match.url().toString(QUrl::FullyEncoded)});
    return all;
}

struct DetectionCase {
    const char* name;
    const char* text;
    std::vector<Found> expected;
};

Found detected(const char* text, const char* url)
{
    return {QString::fromUtf8(text), QString::fromUtf8(url)};
}

TEST(LinkDetectorTests, TheSuffixListIsLoaded)
{
    // found() uses the pointer without a check, so this assertion is what tells a missing detector
    // from a wrong match.
    ASSERT_NE(LinkDetector::shared(), nullptr);
    EXPECT_EQ(LinkDetector::shared(), LinkDetector::shared()) << "one detector for the app";
}

TEST(LinkDetectorTests, FindsWebAndMailAddressesAndLeavesNamesThatAreNoSites)
{
    // The text half keeps what was typed while the address is completed: a bare domain gains
    // https, and a host in capitals comes back in lower case. Punctuation around a link stays out,
    // but a closing bracket is kept when its opening one is inside the address, as in Foo_(bar).
    // Known file extensions lose even where they are also top-level domains, so main.rs and
    // README.md give nothing.
    const std::vector<DetectionCase> cases{
        {"web address", "see https://example.com/a/b?c=d#e now", {detected("https://example.com/a/b?c=d#e", "https://example.com/a/b?c=d#e")}},
        {"plain http in capitals", "HTTP://Example.com", {detected("HTTP://Example.com", "http://example.com")}},
        {"local server", "on http://localhost:8080/x", {detected("http://localhost:8080/x", "http://localhost:8080/x")}},
        {"bare domain", "go to example.com.", {detected("example.com", "https://example.com")}},
        {"bare domain with path and port", "example.org:8443/docs?q=1", {detected("example.org:8443/docs?q=1", "https://example.org:8443/docs?q=1")}},
        {"www", "www.example.net/docs,", {detected("www.example.net/docs", "https://www.example.net/docs")}},
        {"sub-domain of a two-level suffix", "shop.example.co.uk", {detected("shop.example.co.uk", "https://shop.example.co.uk")}},
        {"a site under a private suffix", "user.github.io", {detected("user.github.io", "https://user.github.io")}},
        {"e-mail", "mail me@example.org!", {detected("me@example.org", "mailto:me@example.org")}},
        {"e-mail written with its scheme", "mailto:a.b+c@example.org", {detected("mailto:a.b+c@example.org", "mailto:a.b+c@example.org")}},
        {"brackets it closes stay", "(https://en.wikipedia.org/wiki/Foo_(bar))",
         {detected("https://en.wikipedia.org/wiki/Foo_(bar)", "https://en.wikipedia.org/wiki/Foo_(bar)")}},
        {"brackets it did not open go", "[see https://example.com/x]", {detected("https://example.com/x", "https://example.com/x")}},
        {"quotes end it", "\"https://example.com/q\"", {detected("https://example.com/q", "https://example.com/q")}},
        {"two in a row", "a.example.com,b.example.com", {detected("a.example.com", "https://a.example.com"), detected("b.example.com", "https://b.example.com")}},
        {"file names with a known extension", "README.md main.rs app.py data.zip clip.mov x.sh", {}},
        {"names that are no top-level domain", "file.txt index.html Node.js config.yaml", {}},
        {"a public suffix alone", "co.uk and com", {}},
        {"numbers", "version 1.2.3 on 10.0.0.1", {}},
        {"abbreviations", "e.g. i.e. etc.", {}},
        {"snake case host", "my_site.com", {}},
        {"a mention", "@example.com", {}},
        {"mail without a domain", "me@localhost", {}},
        {"other schemes", "ftp://example.com file:///etc/passwd", {}},
        {"a path", "src/example.com", {}},
        {"scheme with nothing after it", "https:// and http://", {}},
        {"glued to a word", "xhttps://example.com", {}},
    };
    for (const DetectionCase& testCase : cases)
        EXPECT_EQ(found(QString::fromUtf8(testCase.text)), testCase.expected) << testCase.name;
}

// A host is labels of 1 to 63 letters, digits and hyphens, none empty and
// none starting or ending with a hyphen; an address whose host is not is
// no link at all.
TEST(LinkDetectorTests, AnAddressCountsOnlyWithAHostOfWellFormedLabels)
{
    const QString longestLabel(63, QLatin1Char('a'));
    // Each text must be matched whole. The host with the umlaut comes back in its punycode form,
    // and a dot ending the host stays when a path follows it.
    const std::vector<std::pair<QString, QString>> links{
        {"https://a.b-c.org/x", "https://a.b-c.org/x"},
        {"https://1-2.example.com", "https://1-2.example.com"},
        {"https://xn--bcher-kva.de/", "https://xn--bcher-kva.de/"},
        {QString::fromUtf8("https://b\u00fccher.de/"), "https://xn--bcher-kva.de/"},
        {"https://example.com./root", "https://example.com./root"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"https://user@example.org/", "https://user@example.org/"},
        {"https://" + longestLabel + ".com", "https://" + longestLabel + ".com"},
    };
    for (const auto& [text, url] : links) {
        const std::vector<Found> expected{{text, url}};
        EXPECT_EQ(found(text), expected) << text.toStdString();
    }
    // No part may be linked either: a host with an empty first label still holds a well-formed
    // domain, yet the expected list is empty. The last entry is one letter over the limit, 64.
    const std::vector<QString> noLinks{
        "https://.org",
        "https://.example.org/x",
        "https://-x",
        "https://-example.com",
        "https://example-.com/",
        "https://x.-y.com",
        "https://example..com",
        "http://example.com..:8080/",
        "https://user@.example.org/",
        "https://" + longestLabel + "a.com",
    };
    for (const QString& text : noLinks)
        EXPECT_EQ(found(text), std::vector<Found>{}) << text.toStdString();
}

TEST(LinkDetectorTests, OffsetsCountUtf16CodeUnits)
{
    const QString text = QStringLiteral("😀 ünï example.com");
    // The emoji takes two units, so with the space, the three letters and another space the match
    // starts at 7, where a count of characters would give 6.
    const std::vector<LinkDetector::Match> matches = LinkDetector::shared()->detect(text);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(text.mid(matches[0].start, matches[0].length), QStringLiteral("example.com"));
}

TEST(LinkDetectorTests, AMegabyteOfHardTextTakesOnePass)
{
    // Each of these would make a backtracking matcher go back over the
    // rest of its word for every character.
    const testsupport::ScopedHangGuard guard("link detection over hard text");
    for (const QString& unit : {QStringLiteral("a."), QStringLiteral("a@"), QStringLiteral("https://a("),
                                QStringLiteral("x.com/((((")}) {
        QString text;
        while (text.size() < 1'000'000)
            text += unit;
        // At most one match per character; the number found is left open because the time taken is
        // the point.
        EXPECT_LE(LinkDetector::shared()->detect(text).size(), std::size_t(text.size())) << unit.toStdString();
    }
}

} // namespace
