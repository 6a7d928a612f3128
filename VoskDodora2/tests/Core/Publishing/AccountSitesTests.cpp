/*
 * Tests how account sites are read from the backend and joined with project names and local
 * projects, along with the timestamp parsing, key sorting and row equality that go with it. The
 * backend tests follow one pattern: queue answers on the fake backend, run the task, then compare
 * both the result and the requests that reached the server. Queued answers, recorded requests and
 * the stored session are shared within a test, so an answer has to be queued before the call that
 * uses it, and requests are cleared before asserting that none were sent. Plain value tests need
 * no fixture.
 */
#include "Core/Publishing/AccountSites.h"

#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuth.h"

#include "Core/ToolResults/ToolFailure.h"
#include "Json/JsonText.h"

#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"

#include "FileOpenCounter.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Builds expected values at whole seconds in UTC, so a parsed text with an offset has to be
// converted before it compares equal.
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
    // An offset is subtracted to reach UTC: 05:06:07 at +02:00 is 03:06:07, and at -07:30 it is
    // 12:36:07. The fraction is cut and never rounded, so .999999999 stays at second 7, and a bare
    // dot with no digits still reads. Refused are a space in place of the T, a missing zone, an
    // offset without its colon, a second fraction, a day that doesn't exist, and non-ASCII digits
    // outside the fraction.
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

// Wraps the names in keys without a date, because sortKeys works on keys and in place, then
// unwraps them in the resulting order. The given list is left untouched.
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
    // Two UTF-16 units that compose to U+00E9. Composed, it sorts after "z" (U+007A); compared as
    // stored it would start with a plain "e" and land before "f". The expected list still holds
    // the decomposed form, so composing serves the comparison only and must not rewrite the name.
    const QString decomposedE = QStringLiteral("e") + QChar(0x0301);
    // Stored in UTF-16 as a surrogate pair starting with 0xD83D, which is below 0xFFFD. Comparing
    // units would put it first, while its code point 0x1F600 puts it after U+FFFD.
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

    // An empty list is valid input and stays empty.
    std::vector<AccountSiteKey> none;
    AccountSites::sortKeys(none);
    EXPECT_TRUE(none.empty());
}

// The version build time of server project "p-1", signed in as account "7".
class AccountSitesVersionTimeTests : public VoskBackendFixture {
protected:
    // GoogleTest constructs the fixture anew for each test, so a test that clears the session
    // doesn't affect the next one.
    AccountSitesVersionTimeTests() { signIn(); }
};

TEST_F(AccountSitesVersionTimeTests, TheBuildStartIsReadWhenItIsATimeStamp)
{
    struct Case {
        QByteArray body;
        std::optional<duzudevi::Date> expected;
    };
    // A null, a missing field, an empty body and a text that isn't a timestamp all mean "no time"
    // and are not errors. Other fields, such as the number, are ignored.
    const std::vector<Case> cases{
        {R"({"build_started_at":"2025-03-04T05:06:07.5+02:00","number":7})", utc(2025, 3, 4, 3, 6, 7)},
        {R"({"build_started_at":null})", std::nullopt},
        {R"({"build_started_at":"2025-03-04 05:06:07"})", std::nullopt},
        {R"({"status":"ready"})", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& testCase : cases) {
        // One answer is queued per call on the same path, which is why the request count below
        // must equal the number of cases.
        backend.enqueue("GET", QStringLiteral("projects/p-1/versions/7"), 200, testCase.body);
        EXPECT_EQ(testsupport::runTask(AccountSites::fetchVersionTimes("p-1", 7)), testCase.expected)
            << testCase.body.constData();
    }
    const QList<testsupport::HttpRequest> sent = backend.requests();
    // Stops the test here on a wrong count, before first() is used on the list.
    ASSERT_EQ(sent.size(), int(cases.size()));
    EXPECT_EQ(sent.first().target, "/projects/p-1/versions/7");
    EXPECT_TRUE(sent.first().body.isEmpty());
}

TEST_F(AccountSitesVersionTimeTests, ABuildStartThatIsNoTextOrAFailedRequestFails)
{
    // A value of the wrong JSON type is an error, unlike a text that merely fails to parse, which
    // yields no time.
    backend.enqueue("GET", QStringLiteral("projects/p-1/versions/7"), 200, R"({"build_started_at":1741064767})");
    EXPECT_EQ(errorOf<VoskAPIError>(AccountSites::fetchVersionTimes("p-1", 7)).kind(),
              VoskAPIError::Kind::invalidResponse);
    // The backend's "detail" text becomes the error's message, next to the HTTP status.
    backend.enqueue("GET", QStringLiteral("projects/p-1/versions/7"), 404, R"({"detail":"Gone"})");
    const VoskAPIError notThere = errorOf<VoskAPIError>(AccountSites::fetchVersionTimes("p-1", 7));
    EXPECT_EQ(notThere.status(), 404);
    EXPECT_EQ(notThere.message(), QStringLiteral("Gone"));

    VoskAuth::clearSession();
    // Drops the requests recorded above, so the final check proves that a signed-out call fails
    // without contacting the backend.
    backend.clearRequests();
    EXPECT_EQ(errorOf<VoskAPIError>(AccountSites::fetchVersionTimes("p-1", 7)).kind(), VoskAPIError::Kind::signedOut);
    EXPECT_TRUE(backend.requests().isEmpty());
}

// The account "7" on the fake backend, and three local projects: Alpha
// publishes to "p-1", Beta to "p-1" and "p-2", Gamma to "p-1" for another
// account.
class AccountSitesListingTests : public VoskBackendFixture {
protected:
    // Each repository maps account ids to project ids. For account "7", Beta therefore counts for
    // "p-1" through Web and for "p-2" through App, while its "p-9" belongs to account "8" and must
    // not show up.
    AccountSitesListingTests()
    {
        signIn();
        storePublishState(QStringLiteral("Alpha"), {{"Site", {{"7", "p-1"}}}});
        storePublishState(QStringLiteral("Beta"), {{"Web", {{"7", "p-1"}}}, {"App", {{"7", "p-2"}, {"8", "p-9"}}}});
        storePublishState(QStringLiteral("Gamma"), {{"Site", {{"8", "p-1"}}}});
        environment.temp.writeFile(QStringLiteral("app/ZRMeta/site-takedowns.json"), "[]");
    }

    // Writes the state file of one project with empty links and previews, so that only the
    // repositories vary between projects.
    QString storePublishState(const QString& project, const duzudevi::Json& repositories) const
    {
        const duzudevi::Json state{
            {"links", duzudevi::Json::object()}, {"previews", duzudevi::Json::object()}, {"repositories", repositories}};
        return environment.temp.writeFile(
            QStringLiteral("app/ZRMeta/%1/publish-projects.json").arg(project), duzudevi::JsonText::pretty(state));
    }

    // The id doubles as the slug and as the host in the URL, so site() can rebuild the same values
    // from the id alone. Without a live version the field is left out altogether, not written as
    // null.
    static QByteArray siteJson(const char* id, const char* projectID, const char* status,
                               std::optional<int> liveVersion = std::nullopt)
    {
        duzudevi::Json site{{"id", id}, {"project_id", projectID}, {"slug", id}, {"status", status},
            {"url", std::string("https://") + id + ".example"}};
        if (liveVersion)
            site["live_version"] = *liveVersion;
        return duzudevi::JsonText::compact(site);
    }

    // The expected counterpart of siteJson(): the two must derive slug and URL alike. The status
    // is fixed because a listing keeps only sites whose status is exactly "active".
    static AccountSite site(const char* id, const char* projectID, std::optional<qint64> liveVersion)
    {
        return {id, projectID, id, QStringLiteral("https://%1.example").arg(id), std::nullopt, "active", liveVersion};
    }

    // Wraps the sites in the object the listing expects. An empty list gives a "sites" array with
    // no entries.
    void answerSites(const QList<QByteArray>& sites)
    {
        backend.enqueue("GET", QStringLiteral("sites"), 200, "{\"sites\":[" + sites.join(',') + "]}");
    }

    std::vector<AccountSiteRow> listing() const { return testsupport::runTask(AccountSites::fetchListing()); }

    // Counts since the logger was last cleared, so a test that loops over cases has to clear it
    // for each one.
    int loggedWith(const QString& action) const { return int(environment.logger->eventsWithAction(action).size()); }

    // Members are constructed before the constructor's body runs, so the state files can be
    // written from there.
    tests::ScopedProjectsEnvironment environment;
};

TEST_F(AccountSitesListingTests, ActiveLiveSitesKeepTheBackendsOrderWithNamesAndLocalProjects)
{
    // Three sites drop out: s2 because "Active" differs in case, s3 because it is offline, and s4
    // because it has no live version. That leaves s1, s5, s6 and s7, in that order.
    answerSites({siteJson("s1", "p-1", "active", 3), siteJson("s2", "p-1", "Active", 3),
        siteJson("s3", "p-2", "offline", 4), siteJson("s4", "p-2", "active"), siteJson("s5", "p-2", "active", 5),
        siteJson("s6", "p-3", "active", 2), siteJson("s7", "p-1", "active", 8)});
    // The first entry for an id decides. "p-1" is "Shop" and not "Other", and "p-2" stays nameless
    // because its first entry has no name, even though a later one does. The unreadable
    // "created_at" does no harm.
    backend.enqueue("GET", QStringLiteral("projects"), 200,
        R"([{"id":"p-1","name":"Shop"},{"id":"p-2"},{"id":"p-1","name":"Other"},{"id":"p-2","name":"Later"},)"
        R"({"id":"p-3","name":"Docs","created_at":"x"}])");

    // Two sites of one project each get the full list of local projects. Gamma is missing from
    // "p-1" because it publishes there for account "8", and a site without a local project still
    // gets a row.
    const std::vector<AccountSiteRow> expected{
        {site("s1", "p-1", 3), QStringLiteral("Shop"), {"Alpha", "Beta"}},
        {site("s5", "p-2", 5), std::nullopt, {"Beta"}},
        {site("s6", "p-3", 2), QStringLiteral("Docs"), {}},
        {site("s7", "p-1", 8), QStringLiteral("Shop"), {"Alpha", "Beta"}},
    };
    EXPECT_EQ(listing(), expected);

    const QList<testsupport::HttpRequest> sent = backend.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].target, "/sites");
    EXPECT_EQ(sent[1].target, "/projects");
    for (const testsupport::HttpRequest& request : sent) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_TRUE(request.header("authorization").startsWith("Bearer "));
    }
}

TEST_F(AccountSitesListingTests, ASiteKeepsItsPreviewAndReadsUnderEitherSpelling)
{
    // Mixes both spellings in one site: "projectId" and "liveVersion" beside "preview_url". The
    // unknown "extra" is ignored.
    answerSites({R"({"id":"s1","projectId":"p-1","slug":"shop","url":"https://shop.example",)"
                 R"("preview_url":"https://preview.example/s1","status":"active","liveVersion":9,"extra":[1]})"});
    backend.enqueue("GET", QStringLiteral("projects"), 200, "[]");
    const AccountSite expected{"s1", "p-1", "shop", "https://shop.example", QStringLiteral("https://preview.example/s1"),
        "active", 9};
    const std::vector<AccountSiteRow> rows = listing();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().site, expected);
}

TEST_F(AccountSitesListingTests, ProjectNamesAreBestEffort)
{
    struct Case {
        const char* name;
        testsupport::FakeVoskBackend::Answer answer;
        // What the failure logs: the warning of a failed status, the error of an unreadable answer.
        int warnings;
        int decodeErrors;
    };
    // None of these answers fails the listing; they only cost the names. A null counts as no names
    // and logs nothing, whereas an empty body, an object or a numeric name logs one decode error,
    // and a 500 logs one warning.
    const std::vector<Case> cases{
        {"null", {200, "null"}, 0, 0},
        {"an empty body", {200, ""}, 0, 1},
        {"a failing backend", {500, R"({"detail":"Down"})"}, 1, 0},
        {"entries without names", {200, R"([{"id":"p-1"},{"id":"p-1","name":"Later"}])"}, 0, 0},
        {"an object, not a list", {200, R"({"projects":[{"id":"p-1","name":"Shop"}]})"}, 0, 1},
        {"a name that is no text", {200, R"([{"id":"p-1","name":5}])"}, 0, 1},
    };
    for (const Case& testCase : cases) {
        // Keeps the log counts below to this case alone.
        environment.logger->clear();
        answerSites({siteJson("s1", "p-1", "active", 3)});
        backend.enqueue("GET", QStringLiteral("projects"), testCase.answer);
        const std::vector<AccountSiteRow> expected{{site("s1", "p-1", 3), std::nullopt, {"Alpha", "Beta"}}};
        EXPECT_EQ(listing(), expected) << testCase.name;
        EXPECT_EQ(loggedWith(QStringLiteral("vosk_api")), testCase.warnings) << testCase.name;
        EXPECT_EQ(loggedWith(QStringLiteral("vosk_api_decode")), testCase.decodeErrors) << testCase.name;
    }
    // One request per case: a failed or unreadable answer is not asked for again.
    EXPECT_EQ(backend.count("GET", QStringLiteral("projects")), int(cases.size()));

}

TEST_F(AccountSitesListingTests, NoSitesStillAsksForTheNames)
{
    // With no sites there is nothing to name, yet the projects request still goes out, so its
    // answer has to be queued as well.
    answerSites({});
    backend.enqueue("GET", QStringLiteral("projects"), 200, "[]");
    EXPECT_TRUE(listing().empty());
    EXPECT_EQ(backend.count("GET", QStringLiteral("projects")), 1);
}

TEST_F(AccountSitesListingTests, AFailedOrUnreadableSiteListFailsTheListing)
{
    struct Case {
        const char* name;
        testsupport::FakeVoskBackend::Answer answer;
        VoskAPIError::Kind kind;
    };
    // The replace() calls rely on siteJson() giving a flat object with a single closing brace: the
    // extra field goes in just before it, as in ,"live_version":"3"}. One malformed site fails the
    // whole listing instead of being skipped.
    const std::vector<Case> cases{
        {"a failing backend", {500, R"({"detail":"Down"})"}, VoskAPIError::Kind::http},
        {"an empty body", {200, ""}, VoskAPIError::Kind::invalidResponse},
        {"a site without a slug", {200, R"({"sites":[{"id":"s1","project_id":"p-1","url":"u","status":"active"}]})"},
            VoskAPIError::Kind::invalidResponse},
        {"a live version that is text",
            {200, "{\"sites\":[" + siteJson("s1", "p-1", "active").replace("}", ",\"live_version\":\"3\"}") + "]}"},
            VoskAPIError::Kind::invalidResponse},
        {"a preview address that is no text",
            {200, "{\"sites\":[" + siteJson("s1", "p-1", "active", 3).replace("}", ",\"preview_url\":5}") + "]}"},
            VoskAPIError::Kind::invalidResponse},
    };
    for (const Case& testCase : cases) {
        backend.enqueue("GET", QStringLiteral("sites"), testCase.answer);
        EXPECT_EQ(errorOf<VoskAPIError>(AccountSites::fetchListing()).kind(), testCase.kind) << testCase.name;
    }
    // The names are requested only after the site list has been read, so a failure there sends no
    // second request.
    EXPECT_EQ(backend.count("GET", QStringLiteral("projects")), 0);

    VoskAuth::clearSession();
    backend.clearRequests();
    EXPECT_EQ(errorOf<VoskAPIError>(AccountSites::fetchListing()).kind(), VoskAPIError::Kind::signedOut);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AccountSitesListingTests, AnAccountChangedAfterTheSitesLeavesTheRowsWithoutNames)
{
    answerSites({siteJson("s1", "p-1", "active", 3)});
    // Queued although it should go unused: if the names were requested after all, the row would
    // show "Shop" and the comparison would fail.
    backend.enqueue("GET", QStringLiteral("projects"), 200, R"([{"id":"p-1","name":"Shop"}])");
    QObject::connect(&backend, &testsupport::LoopbackHttpServer::requestReceived, &backend,
        [this](const testsupport::HttpRequest& request) {
            // Swaps the account while the first request is being handled, before the listing can
            // ask for names. The tokens stay the same and only the user's id changes from "7" to
            // "8", so the change has to be noticed by account and not by token.
            if (request.path == u"/sites")
                writeSession(*storedAccessToken(), *storedRefreshToken(), 1800, QStringLiteral(R"({"id":"8"})"));
        });
    // The local projects are still those of the account the listing began with.
    const std::vector<AccountSiteRow> expected{{site("s1", "p-1", 3), std::nullopt, {"Alpha", "Beta"}}};
    EXPECT_EQ(listing(), expected);
    EXPECT_EQ(backend.count("GET", QStringLiteral("projects")), 0);
}

TEST_F(AccountSitesListingTests, AListingReadsEachProjectsStateFileOnce)
{
    testsupport::FileOpenCounter opens;
    ASSERT_TRUE(opens.isWorking());
    // Watching starts after the fixture has written the files, so the counts cover the listing.
    // Gamma is watched too, although it adds nothing for this account.
    for (const char* project : {"Alpha", "Beta", "Gamma"})
        ASSERT_TRUE(opens.watch(environment.temp.filePath(QStringLiteral("app/ZRMeta/%1/publish-projects.json").arg(project))));
    // Four sites over three projects, with "p-1" twice: reading the state files per site or per
    // project would open them more than once.
    answerSites({siteJson("s1", "p-1", "active", 3), siteJson("s2", "p-2", "active", 1),
        siteJson("s3", "p-3", "active", 1), siteJson("s4", "p-1", "active", 4)});
    backend.enqueue("GET", QStringLiteral("projects"), 200, "[]");
    ASSERT_EQ(listing().size(), 4u);
    for (const auto& [path, count] : opens.counts())
        EXPECT_EQ(count, 1) << path.toStdString();
}

TEST(AccountSiteRowTests, RowsDifferInTheOrderOfTheirLocalProjects)
{
    const AccountSite site{"s1", "p-1", "shop", "https://shop.example", std::nullopt, "active", 3};
    const AccountSiteRow row{site, QStringLiteral("Shop"), {"Alpha", "Beta"}};
    EXPECT_EQ(row, (AccountSiteRow{site, QStringLiteral("Shop"), {"Alpha", "Beta"}}));
    EXPECT_NE(row, (AccountSiteRow{site, QStringLiteral("Shop"), {"Beta", "Alpha"}}));
    EXPECT_NE(row, (AccountSiteRow{site, std::nullopt, {"Alpha", "Beta"}}));
    // Works on a copy because site is const and row must keep its live version.
    AccountSite withoutLiveVersion = site;
    withoutLiveVersion.liveVersion.reset();
    EXPECT_NE(row, (AccountSiteRow{withoutLiveVersion, QStringLiteral("Shop"), {"Alpha", "Beta"}}));
    // A key without a date differs from one holding a default-constructed date, so the two must
    // not be treated as the same.
    EXPECT_NE((AccountSiteKey{"a", std::nullopt}), (AccountSiteKey{"a", duzudevi::Date()}));
}

} // namespace
} // namespace vosk::testing
