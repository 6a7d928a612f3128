// What a text entered in the browser's address bar opens.

#include "Core/Browser/BrowserAddressEntry.h"

#include "Support/RecordingAnalyticsClient.h"
#include "RunTask.h"

#include <gtest/gtest.h>

using namespace vosk;
using Entry = BrowserAddressEntry::Entry;

namespace {

// The words go straight after the "=", so this address is a prefix and not a template.
const QString searchAt = QStringLiteral("https://search.example/?q=");

TEST(BrowserAddressEntryTests, TextsOpenAddressesOrSearches)
{
    struct Case {
        QString typed;
        // Holds nullopt where the text opens nothing.
        std::optional<Entry> expected;
    };
    // The host is given apart from the url because it leaves out the port: localhost:3000 is
    // expected with the host localhost.
    const auto opens = [](const char* url, const char* host) {
        return Entry{Entry::Kind::address, QUrl(QString::fromUtf8(url)), QString::fromUtf8(host)};
    };
    // The query is written percent-encoded, as it has to stand in the url. A bare "&" would end
    // the value of q, and a bare "+" may be read as a space. A search carries no host.
    const auto searches = [](const char* query) {
        return Entry{Entry::Kind::search, QUrl(searchAt + QString::fromUtf8(query)), std::nullopt};
    };
    const std::vector<Case> cases{
        {"localhost:3000", opens("http://localhost:3000", "localhost")},
        {"  example.com\n", opens("https://example.com", "example.com")},
        {"http://example.com/a", opens("https://example.com/a", "example.com")},
        {"https://example.com/a?b=c", opens("https://example.com/a?b=c", "example.com")},
        {"ftp://example.com/", searches("ftp%3A%2F%2Fexample.com%2F")},
        {"192.168.0.1", searches("192.168.0.1")},
        {"two words", searches("two%20words")},
        {"example.com tips", searches("example.com%20tips")},
        {"tarnwick", searches("tarnwick")},
        // The words keep their "+", "&" and "=" as words.
        {"c++ a&b=c", searches("c%2B%2B%20a%26b%3Dc")},
        {"caf\u00e9", searches("caf%C3%A9")},
        {"", std::nullopt},
        {" \t\n", std::nullopt},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.typed.toStdString());
        EXPECT_EQ(BrowserAddressEntry::entry(example.typed, searchAt), example.expected);
    }
}

TEST(BrowserAddressEntryTests, WordsWithoutASearchAddressOpenNothing)
{
    // The same words open a search in the table above; only the search address differs here, so it
    // alone decides that nothing opens.
    EXPECT_EQ(BrowserAddressEntry::entry(QStringLiteral("two words"), QString()), std::nullopt);
    EXPECT_EQ(BrowserAddressEntry::entry(QStringLiteral("two words"), QStringLiteral("not an address ")), std::nullopt);
}

TEST(BrowserAddressEntryTests, TheBuildsSearchAddressTakesWords)
{
    // Without a second argument the build's own search address is used. Only its scheme and its
    // end are checked, so the test holds for any https address that takes the words last.
    const std::optional<Entry> entry = BrowserAddressEntry::entry(QStringLiteral("two words"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->url.scheme(), QStringLiteral("https"));
    // The default form of toString would turn %20 back into a space, and the ending would not
    // match.
    EXPECT_TRUE(entry->url.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("two%20words")));
}

TEST(BrowserAddressEntryTests, EntriesAreReportedAfterTheCurrentWork)
{
    vosk::testing::ScopedRecordingAnalytics analytics;
    BrowserAddressEntry::reportEntered(*BrowserAddressEntry::entry(QStringLiteral("example.com"), searchAt), std::nullopt);
    BrowserAddressEntry::reportEntered(*BrowserAddressEntry::entry(QStringLiteral("two words"), searchAt), std::nullopt);
    // Both calls have returned and nothing is recorded yet: the reports are put off, not made
    // inside the call.
    EXPECT_TRUE(analytics.client().events().isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return analytics.client().events().size() == 2; }));
    // Two events came in all and two carry this name, so nothing else was reported.
    const auto events = analytics.client().events(QStringLiteral("browser_address_entered"));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].properties,
              (QVariantMap{{QStringLiteral("kind"), QStringLiteral("address")}, {QStringLiteral("host"), QStringLiteral("example.com")}}));
    // The whole map is compared, so a search that also reported its words would fail here.
    EXPECT_EQ(events[1].properties, (QVariantMap{{QStringLiteral("kind"), QStringLiteral("search")}}));
}

} // namespace
