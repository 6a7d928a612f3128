/*
 * Runs the site operations of an account against a fake backend on this computer and checks the
 * requests it receives as well as the results, errors and log events that come back. Answers are
 * queued before an operation runs; the recorded requests are read afterwards and have to be
 * cleared where a later count should start at zero. The first fixture starts signed in and covers
 * keys, site, badge and unpublishing, mostly with tables. The second builds on it and scripts a
 * redeploy as one POST and the long polls that follow its version.
 */
#include "Core/Publishing/AccountSiteOperations.h"

#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Foundation/CancellationToken.h"
#include "Json/JsonText.h"

#include "Support/VoskBackendFixture.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>

namespace vosk::testing {
namespace {

using duzudevi::Json;
using AccountSites::AccountPin;

// The site routes of server project "p-1", signed in as account "7".
class AccountSiteOperationsTests : public VoskBackendFixture {
protected:
    // The constructor runs for each test, so each one starts signed in; the test for the
    // signed-out state clears the session itself.
    AccountSiteOperationsTests() { signIn(); }

    // One operation, run to its end with the pin given.
    using Call = std::function<void(AccountPin)>;

    // One operation with the request it has to send. The pin is left as the call's parameter, so
    // the same rows serve for no pin, a wrong pin, the right pin and no session.
    struct Route {
        const char* name;
        Call call;
        QByteArray method;
        QByteArray target;
        // None: no body at all.
        std::optional<Json> body;
        // Must be an answer the operation accepts, or the call would fail after its request was
        // sent.
        QByteArray answer;
    };

    // The redeploy is answered with "ready", which ends it after its POST. A pending status such
    // as "queued" would start long polls and break the check for exactly one request.
    static std::vector<Route> routes()
    {
        using namespace AccountSites;
        return {
            {"fetchKeys", [](AccountPin pin) { testsupport::runTask(fetchKeys("p-1", pin)); }, "GET",
                "/projects/p-1/api-keys", std::nullopt, R"({"keys":[]})"},
            {"saveKey", [](AccountPin pin) { testsupport::runTask(saveKey("s3cret", "MAPS_KEY", "p-1", pin)); },
                "PUT", "/projects/p-1/api-keys/MAPS_KEY", Json{{"value", "s3cret"}}, ""},
            {"deleteKey", [](AccountPin pin) { testsupport::runTask(deleteKey("MAPS_KEY", "p-1", pin)); },
                "DELETE", "/projects/p-1/api-keys/MAPS_KEY", std::nullopt, ""},
            {"fetchSite", [](AccountPin pin) { testsupport::runTask(fetchSite("p-1", pin)); }, "GET",
                "/projects/p-1/site", std::nullopt, R"({"badge":true})"},
            {"setBadge", [](AccountPin pin) { testsupport::runTask(setBadge(false, "p-1", pin)); }, "PUT",
                "/projects/p-1/site/badge", Json{{"badge", false}}, R"({"badge":false})"},
            {"unpublish", [](AccountPin pin) { testsupport::runTask(unpublish("p-1", pin)); }, "DELETE",
                "/projects/p-1/site", std::nullopt, ""},
            {"redeployLive",
                [](AccountPin pin) { testsupport::runTask(redeployLive("p-1", [](const QString&) {}, {}, pin)); },
                "POST", "/projects/p-1/versions/live/redeploy", Json{{"go_live", true}}, versionAnswer("ready")},
        };
    }

    // The number 7 is the one in versionPath below, where the long polls of a redeploy are
    // answered.
    static QByteArray versionAnswer(const char* status)
    {
        return duzudevi::JsonText::compact(Json{{"number", 7}, {"status", status}, {"is_live", true}});
    }

    static QString pathOf(const QByteArray& target) { return QString::fromLatin1(target); }

    // Counts the events since the test began, so callers compare it with a running total.
    int failureWarnings() const { return int(logger->eventsWithAction(QStringLiteral("vosk_api")).size()); }
};

TEST_F(AccountSiteOperationsTests, EachRouteSendsItsMethodPathAndBodyPinnedToTheAccount)
{
    for (const Route& route : routes()) {
        backend.enqueue(route.method, pathOf(route.target), 200, route.answer);
        // Without a pin the call uses whichever account is signed in.
        route.call(std::nullopt);
        const QList<testsupport::HttpRequest> sent = backend.requests();
        // An ASSERT, because first() below needs an element. It also shows that no second request
        // was made.
        ASSERT_EQ(sent.size(), 1) << route.name;
        const testsupport::HttpRequest& request = sent.first();
        EXPECT_EQ(request.method, route.method) << route.name;
        EXPECT_EQ(request.target, route.target) << route.name;
        EXPECT_TRUE(request.header("authorization").startsWith("Bearer ")) << route.name;
        if (route.body) {
            // Compared as parsed JSON, so spacing in the body does not matter.
            EXPECT_EQ(duzudevi::JsonText::parse(request.body), *route.body) << route.name;
            EXPECT_EQ(request.header("content-type"), "application/json") << route.name;
        } else {
            EXPECT_TRUE(request.body.isEmpty()) << route.name;
        }
        // Without this the count after the pinned calls would include the request just checked.
        backend.clearRequests();

        // Pinned to an account that is not the signed-in one, nothing goes out.
        EXPECT_THROW(route.call(QStringLiteral("8")), ToolFailure) << route.name;
        // Pinned to the signed-in one given by the caller, it goes out.
        backend.enqueue(route.method, pathOf(route.target), 200, route.answer);
        EXPECT_NO_THROW(route.call(QStringLiteral("7"))) << route.name;
        // The count covers both pinned calls: had the one for account "8" sent anything, it would
        // be 2.
        EXPECT_EQ(backend.requests().size(), 1) << route.name;
        backend.clearRequests();
    }
}

TEST_F(AccountSiteOperationsTests, SignedOutNothingIsSent)
{
    VoskAuth::clearSession();
    for (const Route& route : routes()) {
        try {
            route.call(std::nullopt);
            ADD_FAILURE() << route.name << " did not fail";
        } catch (const VoskAPIError& error) {
            // A missing session is reported as a VoskAPIError, unlike a pin to another account,
            // which gives a ToolFailure.
            EXPECT_EQ(error.kind(), VoskAPIError::Kind::signedOut) << route.name;
        }
    }
    // Nothing clears the requests inside the loop, so this one check covers all routes.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AccountSiteOperationsTests, NotFoundIsDoneOnlyForTheKeyListingAndTheDeletions)
{
    struct Case {
        const char* name;
        // The call checks its own result where that matters: a listing that gets 404 has to give
        // an empty list.
        std::function<void()> call;
        QByteArray method;
        QString path;
        int status;
        // None: the call succeeds.
        std::optional<int> failsWith;
    };
    using namespace AccountSites;
    // For a deletion, 404 means that nothing is left to delete, and for the listing that there are
    // no keys. The rows with 409 and 500 show that no other failure is forgiven on these routes,
    // and the last three that 404 stays an error for saving, reading the site and switching the
    // badge.
    const std::vector<Case> cases{
        {"listing 404", [] { EXPECT_TRUE(testsupport::runTask(fetchKeys("p-1")).empty()); }, "GET",
            "projects/p-1/api-keys", 404, std::nullopt},
        {"key deletion 404", [] { testsupport::runTask(deleteKey("MAPS_KEY", "p-1")); }, "DELETE",
            "projects/p-1/api-keys/MAPS_KEY", 404, std::nullopt},
        {"unpublish 404", [] { testsupport::runTask(unpublish("p-1")); }, "DELETE", "projects/p-1/site", 404,
            std::nullopt},
        {"key deletion 409", [] { testsupport::runTask(deleteKey("MAPS_KEY", "p-1")); }, "DELETE",
            "projects/p-1/api-keys/MAPS_KEY", 409, 409},
        {"unpublish 500", [] { testsupport::runTask(unpublish("p-1")); }, "DELETE", "projects/p-1/site", 500, 500},
        {"listing 500", [] { testsupport::runTask(fetchKeys("p-1")); }, "GET", "projects/p-1/api-keys", 500, 500},
        {"saving 404", [] { testsupport::runTask(saveKey("v", "MAPS_KEY", "p-1")); }, "PUT",
            "projects/p-1/api-keys/MAPS_KEY", 404, 404},
        {"site read 404", [] { testsupport::runTask(fetchSite("p-1")); }, "GET", "projects/p-1/site", 404, 404},
        {"badge switch 404", [] { testsupport::runTask(setBadge(true, "p-1")); }, "PUT", "projects/p-1/site/badge",
            404, 404},
    };
    // Grows by one with each case, because the captured events pile up over the test: after the
    // third case three are expected. A case that logged nothing, or logged twice, would fail.
    int warnings = 0;
    for (const Case& testCase : cases) {
        backend.enqueue(testCase.method, testCase.path, testCase.status, R"({"detail":"Nope"})");
        if (testCase.failsWith) {
            try {
                testCase.call();
                ADD_FAILURE() << testCase.name << " did not fail";
            } catch (const VoskAPIError& error) {
                EXPECT_EQ(error.kind(), VoskAPIError::Kind::http) << testCase.name;
                EXPECT_EQ(error.status(), *testCase.failsWith) << testCase.name;
            }
        } else {
            EXPECT_NO_THROW(testCase.call()) << testCase.name;
        }
        // The failed request is logged all the same.
        EXPECT_EQ(failureWarnings(), ++warnings) << testCase.name;
    }
    // Belongs to the first row, the listing with 404, which succeeded for its caller. The path is
    // logged without a leading slash, and the detail comes from the answer's body.
    const testsupport::CapturedEvent first = logger->eventsWithAction(QStringLiteral("vosk_api")).first();
    EXPECT_EQ(first.field(QStringLiteral("path")), QStringLiteral("projects/p-1/api-keys"));
    EXPECT_EQ(first.field(QStringLiteral("status")), QStringLiteral("404"));
    EXPECT_EQ(first.field(QStringLiteral("detail")), QStringLiteral("Nope"));
}

TEST_F(AccountSiteOperationsTests, KeysComeBackByNameWithTheirUpdateTimes)
{
    // The names arrive as b, B, a, c and are expected as B, a, b, c, with capitals before small
    // letters. An update time that is null, absent or no readable date leaves the key in the list
    // without a time.
    backend.enqueue("GET", QStringLiteral("projects/p-1/api-keys"), 200,
        R"({"keys":[{"name":"b","updated_at":"2025-03-04T05:06:07.891234Z","value":"never read"},)"
        R"({"name":"B","updated_at":null},{"name":"a"},{"name":"c","updated_at":"yesterday"}]})");
    const std::vector<AccountSiteKey> keys = testsupport::runTask(AccountSites::fetchKeys("p-1"));
    // Whole seconds: the .891234 of the answer must not make the two times differ.
    const duzudevi::Date updated
        = duzudevi::Date::fromDateTime(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), QTimeZone::utc()));
    const std::vector<AccountSiteKey> expected{
        {"B", std::nullopt}, {"a", std::nullopt}, {"b", updated}, {"c", std::nullopt}};
    EXPECT_EQ(keys, expected);

    // An empty list is a valid answer and is not taken for an unreadable one.
    backend.enqueue("GET", QStringLiteral("projects/p-1/api-keys"), 200, R"({"keys":[]})");
    EXPECT_TRUE(testsupport::runTask(AccountSites::fetchKeys("p-1")).empty());

    // Without "keys", or with an update time that is no text, the answer is unreadable.
    for (const QByteArray& body : {QByteArray(""), QByteArray(R"({"keys":[{"name":"a","updated_at":5}]})")}) {
        backend.enqueue("GET", QStringLiteral("projects/p-1/api-keys"), 200, body);
        const VoskAPIError error = errorOf<VoskAPIError>(AccountSites::fetchKeys("p-1"));
        EXPECT_EQ(error.kind(), VoskAPIError::Kind::invalidResponse) << body.constData();
    }
    // One event for each of the two unreadable answers. The time "yesterday" further up has logged
    // none, or the count would be higher.
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("vosk_api_decode")).size(), 2);
}

TEST_F(AccountSiteOperationsTests, TheBadgeIsReadAndSwitched)
{
    struct Case {
        QByteArray body;
        // Without a value the answer did not say whether the badge is shown, which is different
        // from false.
        std::optional<bool> read;
        // What switching it on gives.
        bool switchedOn;
    };
    // Each body answers both the read and the switch. If it names no badge, the switch gives the
    // value that was asked for, here true. If it names one, that value counts: with
    // {"badge":false}, switching on still gives false.
    const std::vector<Case> cases{
        {"{}", std::nullopt, true},
        {"", std::nullopt, true},
        {R"({"badge":null,"other":1})", std::nullopt, true},
        {"null", std::nullopt, true},
        {R"({"badge":true})", true, true},
        {R"({"badge":false})", false, false},
    };
    for (const Case& testCase : cases) {
        backend.enqueue("GET", QStringLiteral("projects/p-1/site"), 200, testCase.body);
        EXPECT_EQ(testsupport::runTask(AccountSites::fetchSite("p-1")), testCase.read) << testCase.body.constData();
        backend.enqueue("PUT", QStringLiteral("projects/p-1/site/badge"), 200, testCase.body);
        EXPECT_EQ(testsupport::runTask(AccountSites::setBadge(true, "p-1")), testCase.switchedOn)
            << testCase.body.constData();
    }
    // A badge of the wrong type is an error, while an absent or null one is merely unknown.
    backend.enqueue("GET", QStringLiteral("projects/p-1/site"), 200, R"({"badge":"yes"})");
    EXPECT_EQ(errorOf<VoskAPIError>(AccountSites::fetchSite("p-1")).kind(), VoskAPIError::Kind::invalidResponse);
}

// A redeploy of project "p-1" whose POST answers version 7 with the first
// status and whose long polls answer the others in turn.
class AccountSiteRedeployTests : public AccountSiteOperationsTests {
protected:
    static inline const QString redeployPath = QStringLiteral("projects/p-1/versions/live/redeploy");
    static inline const QString versionPath = QStringLiteral("projects/p-1/versions/7");

    // The first status answers the POST and each further one a long poll: {"building", "expired"}
    // queues one POST and one GET. At least one status is needed, since front() is called on the
    // list.
    void script(const std::vector<const char*>& statuses)
    {
        backend.enqueue("POST", redeployPath, 200, versionAnswer(statuses.front()));
        for (size_t index = 1; index < statuses.size(); ++index)
            backend.enqueue("GET", versionPath, 200, versionAnswer(statuses[index]));
    }

    // Collects each reported status in heard without clearing it first, so a test that redeploys
    // repeatedly has to clear it. The callback may hold this, because runTask returns only when
    // the redeploy has ended.
    PublishVersion redeploy(duzudevi::CancellationToken cancellation = {})
    {
        AccountSites::RedeployStatusCallback hear = [this](const QString& status) { heard.push_back(status); };
        return testsupport::runTask(AccountSites::redeployLive("p-1", hear, cancellation));
    }

    // The "status" item of each long poll, in order.
    std::vector<QString> polledStatuses() const
    {
        std::vector<QString> statuses;
        for (const testsupport::HttpRequest& poll : backend.requests("GET", versionPath)) {
            // Checked for each poll on the way, so every test that calls this also covers the
            // "wait" item.
            EXPECT_EQ(poll.query.queryItemValue(QStringLiteral("wait")), QStringLiteral("25"));
            statuses.push_back(poll.query.queryItemValue(QStringLiteral("status")));
        }
        return statuses;
    }

    std::vector<QString> heard;
};

TEST_F(AccountSiteRedeployTests, TheVersionIsFollowedWhileItsStatusIsPending)
{
    struct Case {
        const char* name;
        std::vector<const char*> statuses;
        // What each poll sends as "status": the status known before it, not the one it is answered
        // with.
        std::vector<QString> polled;
    };
    // Five statuses make one POST and four polls. The polls send queued, building, building,
    // deploying, and "failed" ends the redeploy. "Queued" with a capital is not a pending status
    // and ends it at once, as does "expired", so an unknown status cannot keep the polling going.
    const std::vector<Case> cases{
        {"ready at once", {"ready"}, {}},
        {"through the pending ones to a failure", {"queued", "building", "building", "deploying", "failed"},
            {"queued", "building", "building", "deploying"}},
        {"pending is exact", {"Queued"}, {}},
        {"any other end", {"building", "expired"}, {"building"}},
    };
    for (const Case& testCase : cases) {
        script(testCase.statuses);
        heard.clear();
        // polledStatuses() reads all requests recorded so far, so those of the case before have to
        // go.
        backend.clearRequests();
        const PublishVersion version = redeploy();
        EXPECT_EQ(version.status, QString::fromUtf8(testCase.statuses.back())) << testCase.name;
        EXPECT_EQ(version.number, 7) << testCase.name;
        // Each answer is heard, the first and the last included, and a repeated status is heard
        // again: "building" twice in the second case.
        const std::vector<QString> expectedHeard(testCase.statuses.begin(), testCase.statuses.end());
        EXPECT_EQ(heard, expectedHeard) << testCase.name;
        EXPECT_EQ(polledStatuses(), testCase.polled) << testCase.name;
    }
}

TEST_F(AccountSiteRedeployTests, TheLongPollsAreNotPinnedToTheAccount)
{
    script({"queued", "ready"});
    // Once the POST has arrived, the stored session is rewritten to account "8" with the same
    // tokens. The long poll that follows would be refused if it were still held to account "7",
    // and the redeploy would end with an error instead of "ready".
    QObject::connect(&backend, &testsupport::LoopbackHttpServer::requestReceived, &backend,
        [this](const testsupport::HttpRequest& request) {
            if (request.method == "POST")
                writeSession(*storedAccessToken(), *storedRefreshToken(), 1800, QStringLiteral(R"({"id":"8"})"));
        });
    EXPECT_EQ(redeploy().status, QStringLiteral("ready"));
    EXPECT_EQ(polledStatuses(), std::vector<QString>{"queued"});
}

TEST_F(AccountSiteRedeployTests, AFailingLongPollEndsTheRedeployWithItsError)
{
    // Queued by hand, since script() answers each request with 200.
    backend.enqueue("POST", redeployPath, 200, versionAnswer("queued"));
    backend.enqueue("GET", versionPath, 200, versionAnswer("building"));
    backend.enqueue("GET", versionPath, 502, R"({"detail":{"code":"down","message":"Try later"}})");
    try {
        redeploy();
        ADD_FAILURE() << "the redeploy did not fail";
    } catch (const VoskAPIError& error) {
        EXPECT_EQ(error.status(), 502);
        // Here the detail is an object, and its "message" becomes the error's text; the answers
        // further up have a plain text there.
        EXPECT_EQ(error.message(), QStringLiteral("Try later"));
    }
    // Statuses heard before the failure stay, and the failed poll adds none.
    EXPECT_EQ(heard, (std::vector<QString>{"queued", "building"}));
    // The poll answered with 502 is the second and last; it is not tried again.
    EXPECT_EQ(backend.count("GET", versionPath), 2);

    backend.enqueue("POST", redeployPath, 409, R"({"detail":"Nothing is live."})");
    heard.clear();
    // A refused POST gives no version to follow, so its own status is the error that the caller
    // gets.
    EXPECT_EQ(errorOf<VoskAPIError>(AccountSites::redeployLive("p-1", [](const QString&) {})).status(), 409);
    EXPECT_TRUE(heard.empty());
}

TEST_F(AccountSiteRedeployTests, ACancelledRedeploySendsNoFurtherLongPoll)
{
    // Cancelled while the first status is heard: no long poll at all.
    duzudevi::CancellationToken early;
    backend.enqueue("POST", redeployPath, 200, versionAnswer("queued"));
    // The lambda holds a copy of the token, and cancelling the copy has to reach the one given to
    // the redeploy: copies share their state.
    AccountSites::RedeployStatusCallback cancelAtOnce = [early](const QString&) { early.cancel(); };
    EXPECT_THROW(testsupport::runTask(AccountSites::redeployLive("p-1", cancelAtOnce, early)), duzudevi::CancelledError);
    // The POST had already been answered, so cancelling does not take back the redeploy; it only
    // stops the following of its version.
    EXPECT_EQ(backend.count("GET", versionPath), 0);

    // Cancelled during a long poll: it ends without waiting for the answer.
    duzudevi::CancellationToken during;
    // Holds back the answer to the long poll until release(), so that the cancellation surely
    // comes while the poll is waiting.
    auto gate = std::make_shared<testsupport::AnswerGate>();
    backend.enqueue("POST", redeployPath, 200, versionAnswer("queued"));
    backend.enqueue("GET", versionPath, testsupport::FakeVoskBackend::Answer::heldBy(gate, 200, versionAnswer("building")));
    // Would answer a second long poll. With it queued, a redeploy that wrongly went on would end
    // with "ready" instead of hanging.
    backend.enqueue("GET", versionPath, 200, versionAnswer("ready"));
    QObject::connect(&backend, &testsupport::LoopbackHttpServer::requestReceived, &backend,
        [during](const testsupport::HttpRequest& request) {
            if (request.method == "GET")
                during.cancel();
        });
    // Throws while the gate is still closed, which shows that the redeploy did not wait for the
    // answer.
    EXPECT_THROW(redeploy(during), duzudevi::CancelledError);
    EXPECT_EQ(heard, std::vector<QString>{"queued"});
    // Now the late answer may go out. It must neither be heard nor lead to another poll.
    gate->release();
    // The condition is never true, so this simply allows 50 milliseconds for anything late to
    // happen before the counts are checked again.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(backend.count("GET", versionPath), 1);
    EXPECT_EQ(heard, std::vector<QString>{"queued"});
}

// Outside names stay one segment of their own route; names that a path
// would resolve away never leave the computer.
TEST_F(AccountSiteOperationsTests, NamesAndIdsGoIntoThePathAsOneSegment)
{
    struct Encoded {
        const char* name;
        QByteArray segment;
    };
    // An encoded slash does not split the path, so "../../site" stays one segment, and "%" itself
    // becomes %25. Letters outside ASCII are encoded by their UTF-8 bytes. Three dots are an
    // ordinary name; only "." and ".." have a meaning in a path.
    const std::vector<Encoded> encoded{
        {"A/B", "A%2FB"},
        {"../../site", "..%2F..%2Fsite"},
        {"a b?c#d", "a%20b%3Fc%23d"},
        {"100%", "100%25"},
        {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9"},
        {"...", "..."},
    };
    for (const Encoded& testCase : encoded) {
        const QString name = QString::fromUtf8(testCase.name);
        // The same name serves as key and as project, so one request checks both places. No answer
        // is queued, so the deletion has to accept what the backend sends by itself.
        testsupport::runTask(AccountSites::deleteKey(name, name));
        const QList<testsupport::HttpRequest> sent = backend.requests();
        ASSERT_EQ(sent.size(), 1) << testCase.name;
        EXPECT_EQ(sent.first().target, "/projects/" + testCase.segment + "/api-keys/" + testCase.segment)
            << testCase.name;
        backend.clearRequests();
    }

    // Besides the dot names these hold control characters at the start, in the middle or at the
    // end, up to U+007F and U+0085.
    const std::vector<const char*> refused{"", ".", "..", "a\nb", "\tkey", "a\x01", "del\x7f", "\xc2\x85"};
    using Refusal = std::function<QCoro::Task<>(QString)>;
    // setBadge and fetchKeys return a value, so a small coroutine drops it to fit the common type.
    // The name is passed by value and so lives as long as the coroutine that uses it.
    const std::vector<Refusal> calls{
        [](QString name) { return AccountSites::saveKey("v", name, "p-1"); },
        [](QString name) { return AccountSites::deleteKey(name, "p-1"); },
        [](QString name) { return AccountSites::unpublish(name); },
        [](QString name) { return AccountSites::deleteKey("MAPS_KEY", name); },
        [](QString name) -> QCoro::Task<> { co_await AccountSites::setBadge(true, std::move(name)); },
        [](QString name) -> QCoro::Task<> { co_await AccountSites::fetchKeys(std::move(name)); },
    };
    for (const char* text : refused) {
        for (const Refusal& call : calls) {
            const VoskAPIError error = errorOf<VoskAPIError>(call(QString::fromUtf8(text)));
            // A refused name gives the same kind of error as an answer that cannot be read.
            EXPECT_EQ(error.kind(), VoskAPIError::Kind::invalidResponse) << text;
        }
    }
    // The requests were cleared after the last encoded name, so this covers all 8 × 6 = 48 refused
    // calls.
    EXPECT_TRUE(backend.requests().isEmpty());
}

} // namespace
} // namespace vosk::testing
