#include "Core/Publishing/AccountSites.h"

#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuth.h"

#include "Support/VoskBackendFixture.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

duzudevi::Date utc(int year, int month, int day, int hour, int minute, int second)
{
    return duzudevi::Date::fromDateTime(
        QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc()));
}

TEST(AccountSitesTimestampTests, TheFractionIsDroppedAndOnlyTheInternetFormReads)
{
    struct Case {
        const char* text;
        std::optional<duzudevi::Date> expected;
    };
    const duzudevi::Date morning = utc(2025, 3, 4, 5, 6, 7);
    const std::vector<Case> cases{
        {"2025-03-04T05:06:07Z", morning},
        {"2025-03-04T05:06:07.123456Z", morning},
        {"2025-03-04T05:06:07.999999999Z", morning},
        {"2025-03-04T05:06:07.Z", morning},
        {"2025-03-04T05:06:07.5+02:00", utc(2025, 3, 4, 3, 6, 7)},
        {"2025-03-04T05:06:07-07:30", utc(2025, 3, 4, 12, 36, 7)},
        // Any numeric characters make up the fraction.
        {"2025-03-04T05:06:07.\xd9\xa1\xd9\xa2Z", morning},
        {"2025-03-04 05:06:07", std::nullopt},
        {"2025-03-04T05:06:07", std::nullopt},
        {"2025-03-04", std::nullopt},
        {"", std::nullopt},
        {"2025-02-30T05:06:07Z", std::nullopt},
        {"2025-03-04T05:06:07.12.34Z", std::nullopt},
        {"2025-03-04T05:06:07+0200", std::nullopt},
        {"\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa5-03-04T05:06:07Z", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(AccountSites::parseTimestamp(QString::fromUtf8(testCase.text)), testCase.expected) << testCase.text;
}

std::vector<QString> sortedNames(const std::vector<QString>& names)
{
    std::vector<AccountSiteKey> keys;
    for (const QString& name : names)
        keys.push_back({name, std::nullopt});
    AccountSites::sortKeys(keys);
    std::vector<QString> sorted;
    for (const AccountSiteKey& key : keys)
        sorted.push_back(key.name);
    return sorted;
}

TEST(AccountSitesKeyOrderTests, KeysSortByCodePointsOfTheirComposedNames)
{
    struct Case {
        const char* name;
        std::vector<QString> given;
        std::vector<QString> expected;
    };
    const QString decomposedE = QStringLiteral("e") + QChar(0x0301);
    const QString beyondBmp = QString::fromUcs4(U"\U0001F600");
    const QString replacement(QChar(0xFFFD));
    const std::vector<Case> cases{
        {"case counts, capitals first", {"beta", "Alpha", "alpha"}, {"Alpha", "alpha", "beta"}},
        {"whatever the given order", {"b", "B", "a"}, {"B", "a", "b"}},
        {"a composed accent comes after z", {decomposedE, "f", "z"}, {"f", "z", decomposedE}},
        {"code points, not UTF-16 units", {beyondBmp, replacement}, {replacement, beyondBmp}},
        {"names kept as they are", {"b", "b", "a"}, {"a", "b", "b"}},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(sortedNames(testCase.given), testCase.expected) << testCase.name;

    std::vector<AccountSiteKey> none;
    AccountSites::sortKeys(none);
    EXPECT_TRUE(none.empty());
}

// The version build time of server project "p-1", signed in as account "7".
class AccountSitesVersionTimeTests : public VoskBackendFixture {
protected:
    AccountSitesVersionTimeTests() { signIn(); }
};

TEST_F(AccountSitesVersionTimeTests, TheBuildStartIsReadWhenItIsATimeStamp)
{
    struct Case {
        QByteArray body;
        std::optional<duzudevi::Date> expected;
    };
    const std::vector<Case> cases{
        {R"({"build_started_at":"2025-03-04T05:06:07.5+02:00","number":7})", utc(2025, 3, 4, 3, 6, 7)},
        {R"({"build_started_at":null})", std::nullopt},
        {R"({"build_started_at":"2025-03-04 05:06:07"})", std::nullopt},
        {R"({"status":"ready"})", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& testCase : cases) {
        backend.enqueue("GET", QStringLiteral("projects/p-1/versions/7"), 200, testCase.body);
        EXPECT_EQ(testsupport::runTask(AccountSites::fetchVersionTimes("p-1", 7)), testCase.expected)
            << testCase.body.constData();
    }
    const QList<testsupport::HttpRequest> sent = backend.requests();
    ASSERT_EQ(sent.size(), int(cases.size()));
    EXPECT_EQ(sent.first().target, "/projects/p-1/versions/7");
    EXPECT_TRUE(sent.first().body.isEmpty());
}

TEST_F(AccountSitesVersionTimeTests, ABuildStartThatIsNoTextOrAFailedRequestFails)
{
    backend.enqueue("GET", QStringLiteral("projects/p-1/versions/7"), 200, R"({"build_started_at":1741064767})");
    EXPECT_EQ(errorOf<VoskAPIError>(AccountSites::fetchVersionTimes("p-1", 7)).kind(),
              VoskAPIError::Kind::invalidResponse);
    backend.enqueue("GET", QStringLiteral("projects/p-1/versions/7"), 404, R"({"detail":"Gone"})");
    const VoskAPIError notThere = errorOf<VoskAPIError>(AccountSites::fetchVersionTimes("p-1", 7));
    EXPECT_EQ(notThere.status(), 404);
    EXPECT_EQ(notThere.message(), QStringLiteral("Gone"));

    VoskAuth::clearSession();
    backend.clearRequests();
    EXPECT_EQ(errorOf<VoskAPIError>(AccountSites::fetchVersionTimes("p-1", 7)).kind(), VoskAPIError::Kind::signedOut);
    EXPECT_TRUE(backend.requests().isEmpty());
}

} // namespace
} // namespace vosk::testing
