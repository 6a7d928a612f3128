/*
 * Drives the calls for a website's API keys, fetch, values and save, against a fake backend and
 * checks both their results and the requests they send. Which server project is asked comes from
 * publish-projects.json, looked up by repository and account, and storeServerProject writes that
 * file for account "7". A listing can be had in two forms: fetch throws on failure, while values
 * turns the failure into a state to show. Answers are queued before the call that uses them, and
 * several tests end by checking that no request went out at all.
 */
#include "Core/ApiKeys/WebsiteKeys.h"

#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Json/JsonText.h"
#include "Core/Publishing/PublishProjectStore.h"

#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Json;

// A web app's repository in a project, on the fake backend, signed in as account "7".
class WebsiteKeysTests : public VoskBackendFixture {
protected:
    // The environment member is constructed before this body, so signing in already happens inside
    // the scoped environment.
    WebsiteKeysTests() { signIn(); }

    // The server project id the publishing store keeps for the site and account "7".
    void storeServerProject(const QString& id)
    {
        // The nesting is repository, then account, then project id: Site, "7", "p-1". An id stored
        // under another account doesn't count for this one.
        const Json state{{"links", Json::object()}, {"previews", Json::object()},
            {"repositories", {{"Site", {{"7", id.toStdString()}}}}}};
        environment.temp.writeFile(
            QStringLiteral("app/ZRMeta/Shop/publish-projects.json"), duzudevi::JsonText::pretty(state));
        // The backend still knows the project when a save checks it.
        backend.setStandingAnswer("GET", "projects/" + id, {200, R"({"id":")" + id.toUtf8() + R"("})"});
    }
    int requestsTo(const QString& path) const
    {
        int count = 0;
        for (const testsupport::HttpRequest& request : backend.requests())
            count += request.path.startsWith(path);
        return count;
    }
    // Picks out the backend's own log lines by the start of their message, so other logging during
    // a test doesn't disturb the count.
    QList<testsupport::CapturedEvent> failureLines() const
    {
        QList<testsupport::CapturedEvent> lines;
        for (const testsupport::CapturedEvent& event : environment.logger->events()) {
            if (event.message.startsWith(u"Tarnwick backend"))
                lines.append(event);
        }
        return lines;
    }
    // Lets the error of a failed listing through as an exception, whereas values below reports it
    // as unreachable or signed out.
    WebsiteKeyMap fetched() const { return testsupport::runTask(WebsiteKeys::fetch(site)); }
    WebsiteKeyValues values() const { return testsupport::runTask(WebsiteKeys::values(site)); }
    // As in WebsiteKeys::save itself, an empty value means delete.
    void save(const QString& value, const QString& name) const
    {
        testsupport::runTask(WebsiteKeys::save(value, name, site));
    }

    // The order is needed: shop is built from environment, and site from both.
    tests::ScopedProjectsEnvironment environment;
    QString shop = environment.projectFolder(QStringLiteral("Shop"));
    ScopedRepository site{QStringLiteral("Site"), environment.temp.makeFolder(QStringLiteral("projects/Shop/Site")),
        shop, QStringLiteral("Site")};
};

TEST_F(WebsiteKeysTests, AListingGivesTheNamesWithAValue)
{
    storeServerProject(QStringLiteral("p-1"));
    struct Case {
        const char* name;
        testsupport::FakeVoskBackend::Answer answer;
        WebsiteKeyValues expected;
    };
    // A 404 is a real answer, "no keys", and gives a known empty list. A 200 with an empty body or
    // a nameless key is not: it counts as unreachable, so a broken answer isn't shown as if no
    // keys were set. MAPS_KEY comes twice in the first body and once in the result.
    const std::vector<Case> cases{
        {"names, the first of a repeated one kept",
            {200, R"({"keys":[{"name":"MAPS_KEY","created_at":"x"},{"name":"STRIPE_KEY"},{"name":"MAPS_KEY"}]})"},
            WebsiteKeyValues::known({{"MAPS_KEY", WebsiteKey{"MAPS_KEY"}}, {"STRIPE_KEY", WebsiteKey{"STRIPE_KEY"}}})},
        {"no keys for the project", {404, R"({"detail":"Not Found"})"}, WebsiteKeyValues::known({})},
        {"an empty body", {200, ""}, WebsiteKeyValues::unreachable()},
        {"a key without a name", {200, R"({"keys":[{"id":1}]})"}, WebsiteKeyValues::unreachable()},
        {"a failing backend", {500, R"({"detail":"Down"})"}, WebsiteKeyValues::unreachable()},
    };
    for (const Case& testCase : cases) {
        backend.enqueue("GET", QStringLiteral("projects/p-1/api-keys"), testCase.answer);
        EXPECT_EQ(values(), testCase.expected) << testCase.name;
    }
    // Five cases, five requests: a listing is asked for anew on each call, and neither the 500 nor
    // the unreadable bodies lead to a retry.
    EXPECT_EQ(backend.count("GET", QStringLiteral("projects/p-1/api-keys")), int(cases.size()));
    const testsupport::HttpRequest request = backend.requests("GET", QStringLiteral("projects/p-1/api-keys")).first();
    EXPECT_TRUE(request.query.isEmpty());
    EXPECT_TRUE(request.body.isEmpty());

    // The same 500 that values reported as unreachable comes out of fetch as an exception.
    backend.enqueue("GET", QStringLiteral("projects/p-1/api-keys"), 500, R"({"detail":"Down"})");
    EXPECT_THROW(fetched(), VoskAPIError);
}

TEST_F(WebsiteKeysTests, ARepositoryNeverPublishedAsksNothing)
{
    // With no stored project id there is nothing to ask the server about, so the answer is a known
    // empty list and not an error.
    EXPECT_EQ(fetched(), WebsiteKeyMap());
    EXPECT_EQ(values(), WebsiteKeyValues::known({}));
    // Another account's project is not this account's.
    environment.temp.writeFile(QStringLiteral("app/ZRMeta/Shop/publish-projects.json"),
        R"({"repositories": {"Site": {"8": "p-9"}}, "links": {}, "previews": {}})");
    // The file now has an id for Site, but under account "8", while the session belongs to "7".
    EXPECT_EQ(values(), WebsiteKeyValues::known({}));
    // Covers the calls above together, the one with the other account's file included.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(WebsiteKeysTests, SignedOutNothingIsKnownAndSavingAsksForSignIn)
{
    // A project id is stored, so being signed out is the only thing left that can stop the calls.
    storeServerProject(QStringLiteral("p-1"));
    VoskAuth::clearSession();
    // Removes the flag first, so that the true found at the end must have been set during this
    // test.
    defaults->remove(VoskAuth::signInRequestedKey);

    const VoskAPIError fetchError = errorOf<VoskAPIError>(WebsiteKeys::fetch(site));
    EXPECT_EQ(fetchError.kind(), VoskAPIError::Kind::signedOut);
    EXPECT_EQ(values(), WebsiteKeyValues::signedOut());
    const VoskAPIError saveError = errorOf<VoskAPIError>(WebsiteKeys::save("v", "MAPS_KEY", site));
    EXPECT_EQ(saveError.kind(), VoskAPIError::Kind::signedOut);
    changeNotifications();
    EXPECT_EQ(defaults->boolean(VoskAuth::signInRequestedKey), true);
    // The missing session is noticed before anything is sent, even for the save.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(WebsiteKeysTests, SavingPutsAValueAndClearingDeletesIt)
{
    storeServerProject(QStringLiteral("p-1"));
    backend.enqueue("PUT", QStringLiteral("projects/p-1/api-keys/MAPS_KEY"), 200, "");
    // The quotes in the value check that it is escaped in the JSON body and arrives unchanged
    // after parsing.
    save(QStringLiteral("sk \"live\""), QStringLiteral("MAPS_KEY"));
    const QList<testsupport::HttpRequest> puts
        = backend.requests("PUT", QStringLiteral("projects/p-1/api-keys/MAPS_KEY"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(duzudevi::JsonText::parse(puts.first().body), (Json{{"value", "sk \"live\""}}));

    // 404 means that the key was gone already, which is just what clearing wants, so it counts as
    // success like 204.
    for (const int status : {204, 404}) {
        backend.enqueue("DELETE", QStringLiteral("projects/p-1/api-keys/MAPS_KEY"), status, "");
        EXPECT_NO_THROW(save(QString(), QStringLiteral("MAPS_KEY"))) << status;
    }
    const QList<testsupport::HttpRequest> deletes
        = backend.requests("DELETE", QStringLiteral("projects/p-1/api-keys/MAPS_KEY"));
    // One request per status, so the 404 was not tried again. The assertion also guards first()
    // below, which needs a list that isn't empty.
    ASSERT_EQ(deletes.size(), 2);
    EXPECT_TRUE(deletes.first().body.isEmpty());
}

TEST_F(WebsiteKeysTests, ARefusedSaveIsLoggedOnceAndThrowsItsStatus)
{
    storeServerProject(QStringLiteral("p-1"));
    backend.enqueue("PUT", QStringLiteral("projects/p-1/api-keys/MAPS_KEY"), 400, R"({"detail":"Too long."})");
    const VoskAPIError error = errorOf<VoskAPIError>(WebsiteKeys::save("v", "MAPS_KEY", site));
    EXPECT_EQ(error.kind(), VoskAPIError::Kind::http);
    EXPECT_EQ(error.status(), 400);
    // Taken before the DELETE further down, so the single line belongs to the PUT alone.
    const QList<testsupport::CapturedEvent> lines = failureLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(lines.first().field(QStringLiteral("method")), QStringLiteral("PUT"));
    EXPECT_EQ(lines.first().field(QStringLiteral("status")), QStringLiteral("400"));

    // The empty value takes the delete route. Unlike the 404 of the test before, a 500 there is a
    // failure, and its status reaches the caller.
    backend.enqueue("DELETE", QStringLiteral("projects/p-1/api-keys/MAPS_KEY"), 500, R"({"detail":"Down"})");
    EXPECT_EQ(errorOf<VoskAPIError>(WebsiteKeys::save("", "MAPS_KEY", site)).status(), 500);
}

TEST_F(WebsiteKeysTests, AFirstSaveMakesTheServerProjectAndRemembersIt)
{
    // Queued for one request only, whereas the GET and PUT answers stand for as long as they are
    // needed. The second save therefore has to manage with the id remembered from the first.
    backend.enqueue("POST", QStringLiteral("projects"), 201, R"({"id":"p-new","name":"Site"})");
    backend.setStandingAnswer("GET", QStringLiteral("projects/p-new"), {200, R"({"id":"p-new"})"});
    backend.setStandingAnswer("PUT", QStringLiteral("projects/p-new/api-keys/MAPS_KEY"), {200, "{}"});
    save(QStringLiteral("v1"), QStringLiteral("MAPS_KEY"));
    save(QStringLiteral("v2"), QStringLiteral("MAPS_KEY"));

    ASSERT_EQ(backend.count("POST", QStringLiteral("projects")), 1);
    EXPECT_EQ(duzudevi::JsonText::parse(backend.requests("POST", QStringLiteral("projects")).first().body),
        (Json{{"name", "Site"}}));
    EXPECT_EQ(backend.count("PUT", QStringLiteral("projects/p-new/api-keys/MAPS_KEY")), 2);
    // Reads the id back through the publishing store, so publishing the site later finds the same
    // server project instead of making another.
    EXPECT_EQ(PublishProjectStore::projectID(site, QStringLiteral("7")), QStringLiteral("p-new"));
}

TEST_F(WebsiteKeysTests, ANameThatIsNotAKeyNameNeverReachesARoute)
{
    // With a project in place, the empty request list at the end can be put down to the names
    // alone.
    storeServerProject(QStringLiteral("p-1"));
    // In a URL, "..", "/", "?" and "#" would lead to another path or cut the name short. The
    // lowercase and the empty name do no such thing but are no key names either, so the check is
    // on the form of the name and comes before any request.
    for (const char* name : {"..", "A/B", "KEY?x=1", "lower", "", "A#B"})
        EXPECT_THROW(save(QStringLiteral("v"), QString::fromUtf8(name)), duzudevi::UserFacingError) << name;
    EXPECT_TRUE(backend.requests().isEmpty());
}

} // namespace
} // namespace vosk::testing
