/*
 * Runs the real GitHubAPI client against a local fake GitHub over TLS and checks both what the
 * client returns and what the server received. The fixture signs in with a test token, starts the
 * server and points the client at it; runTask then waits for each coroutine to finish. Tests
 * usually register routes first, make their calls, and read the recorded requests last. The checks
 * cover headers and encoding, where the token may travel across redirects and pages, which paths
 * are refused before sending, and how failures turn into sentences.
 */
#include "ClosedLoopbackPort.h"
#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "RunTask.h"
#include "SelfSignedTlsServer.h"

#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubAPIConfiguration.h"
#include "GitHub/GitHubAPIError.h"
#include "GitHub/GitHubRepository.h"
#include "Json/JsonText.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::FakeGitHubServer;
using testsupport::HttpResponder;
using testsupport::runTask;

namespace {

const QString token = QStringLiteral("gho_test_token");
// The complete Authorization value that the server should see, so it has to match the token above.
const QByteArray bearer = "Bearer gho_test_token";

// The client signed in and pointed at a fake GitHub over TLS.
class GitHubAPIOverFake : public ::testing::Test {
protected:
    // Runs before each test body, so a test that needs the signed-out state has to clear the token
    // itself.
    void SetUp() override { signIn->setToken(token); }

    // For calls that should succeed: a GitHubAPIError is not caught here, so it leaves the test
    // body and GoogleTest records a failure.
    GitHubAPI::Response get(const QString& path, const QMap<QString, QString>& query = {})
    {
        return runTask(GitHubAPI::request(QStringLiteral("GET"), path, query, std::nullopt, QStringLiteral("the thing"),
                                          std::nullopt));
    }

    // Runs the task and hands back the error it throws, so a test can examine it. Only
    // GitHubAPIError is caught; another exception type passes through and fails the test.
    GitHubAPIError failureOf(QCoro::Task<GitHubAPI::Response> task)
    {
        try {
            runTask(std::move(task));
        } catch (const GitHubAPIError& error) {
            return error;
        }
        // Reached only when the call succeeded. The failure is recorded here, and the error
        // returned below merely gives the caller a value to go on with.
        ADD_FAILURE() << "the call did not fail with a GitHubAPIError";
        return GitHubAPIError::addressNotFormed(QString());
    }

    GitHubAPIError getFailure(const QString& path)
    {
        return failureOf(GitHubAPI::request(QStringLiteral("GET"), path, {}, std::nullopt, QStringLiteral("the thing"),
                                            QStringLiteral("octo")));
    }

    testsupport::ScopedGitHubSignIn signIn;
    // The server has to be declared before api, because members are initialised in this order and
    // api needs the running server. Destruction goes the other way, so api is gone before the
    // server is.
    std::unique_ptr<FakeGitHubServer> server = FakeGitHubServer::start();
    testsupport::ScopedGitHubAPI api{*server};
};

} // namespace

TEST_F(GitHubAPIOverFake, SendsTheTokenGitHubsHeadersASortedQueryAndASortedJsonBody)
{
    // Both routes share one path and differ only in method, so the POST below also proves that the
    // method is sent correctly.
    server->json("GET", QStringLiteral("/repos/octo/repo/pulls"), R"([{"number":3}])");
    server->json("POST", QStringLiteral("/repos/octo/repo/pulls"), R"({"number":4})", 201);

    // The query written into the path is expected to vanish: "ignored=1" does not appear in the
    // target checked below. Only the entries of the map are sent.
    const GitHubAPI::Response listed = get(QStringLiteral("/repos/octo/repo/pulls?ignored=1"),
                                           {{QStringLiteral("per_page"), QStringLiteral("100")},
                                            {QStringLiteral("page"), QStringLiteral("2")},
                                            {QStringLiteral("q"), QStringLiteral("a&b=c+d #e")}});
    // The keys are added as title, base, head but arrive as base, head, title. A fixed order lets
    // the body be compared as plain text.
    Json body = Json::object();
    body["title"] = "Fix";
    body["base"] = "main";
    body["head"] = "feature";
    const GitHubAPI::Response created = runTask(GitHubAPI::request(QStringLiteral("POST"), QStringLiteral("/repos/octo/repo/pulls"),
                                                                   {}, body, QStringLiteral("a new pull request"), std::nullopt));

    EXPECT_EQ(listed.data, R"([{"number":3}])");
    EXPECT_EQ(listed.http.status, 200);
    EXPECT_EQ(created.http.status, 201);
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2);
    const testsupport::HttpRequest& read = requests[0];
    // Characters with a meaning in a query are encoded: & becomes %26, = becomes %3D, + becomes
    // %2B and # becomes %23. A bare plus is often decoded as a space, so it would change the
    // search text.
    EXPECT_EQ(read.target, "/repos/octo/repo/pulls?page=2&per_page=100&q=a%26b%3Dc%2Bd%20%23e");
    EXPECT_EQ(read.header("authorization"), bearer);
    EXPECT_EQ(read.header("accept"), "application/vnd.github+json");
    EXPECT_EQ(read.header("x-github-api-version"), "2022-11-28");
    EXPECT_EQ(read.header("user-agent"), "Tarnwick");
    // A GET without a body names no content type, and no cookie is sent.
    EXPECT_EQ(read.header("content-type"), QByteArray());
    EXPECT_EQ(read.header("cookie"), QByteArray());
    const testsupport::HttpRequest& write = requests[1];
    EXPECT_EQ(write.method, "POST");
    EXPECT_EQ(write.body, R"({"base":"main","head":"feature","title":"Fix"})");
    EXPECT_EQ(write.header("content-type"), "application/json");
    EXPECT_EQ(write.header("authorization"), bearer);
}

TEST_F(GitHubAPIOverFake, WithoutATokenNothingIsSentAndTheErrorSaysSignedOut)
{
    signIn->setToken(std::nullopt);
    const GitHubAPIError error = getFailure(QStringLiteral("/user"));
    EXPECT_TRUE(error.isSignedOut());
    EXPECT_EQ(error.status(), std::nullopt);
    EXPECT_EQ(error.description(), "The app is not signed in to GitHub. Tell the user to sign in with GitHub in the "
                                   "app's settings; do not ask them for a token or password.");
    // The missing token is noticed before anything goes out, which is also why the error has no
    // status.
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(GitHubAPIOverFake, ARejectedTokenIsReportedOnceAndOtherRefusalsAreNot)
{
    server->json("GET", QStringLiteral("/user"), R"({"message":"Bad credentials"})", 401);
    server->json("GET", QStringLiteral("/repos/octo/secret"), R"({"message":"Not Found"})", 404,
                 {{"X-OAuth-Scopes", "repo, read:org"}});

    const GitHubAPIError rejected = getFailure(QStringLiteral("/user"));
    const GitHubAPIError missing = getFailure(QStringLiteral("/repos/octo/secret"));

    EXPECT_EQ(rejected.status(), 401);
    EXPECT_EQ(rejected.githubMessage(), "Bad credentials");
    // Signed out means that there is no token to send. A token that GitHub refuses is a different
    // case, recognised by status 401.
    EXPECT_FALSE(rejected.isSignedOut());
    // Both calls have been made by now, so the single entry comes from the 401. The 404 must not
    // report the token, since a repository the account cannot see says nothing against the
    // sign-in.
    EXPECT_EQ(signIn->rejectedTokens(), QStringList{token});
    EXPECT_EQ(missing.status(), 404);
    // The scopes are read from failed answers as well, so a caller can see what the token was
    // allowed to do.
    EXPECT_EQ(missing.grantedScopes(), (QSet<QString>{QStringLiteral("repo"), QStringLiteral("read:org")}));
    EXPECT_TRUE(missing.description().startsWith("GitHub could not find the thing."));
    EXPECT_FALSE(missing.description().contains(token));
}

TEST_F(GitHubAPIOverFake, RedirectsKeepTheTokenOnlyOnTheAPIHostAndNeverLeaveHttps)
{
    server->redirect("GET", QStringLiteral("/repositories/1"), server->url(QStringLiteral("/repos/octo/renamed")).toEncoded(), 301);
    server->json("GET", QStringLiteral("/repos/octo/renamed"), R"({"name":"renamed"})");
    // The job log moves to the server's other host name, as a download from separate storage
    // would. That address has a signature in its query and needs no token.
    server->redirect("GET", QStringLiteral("/repos/octo/repo/actions/jobs/7/logs"),
                     server->url(QStringLiteral("/blob/log.txt?sig=1"), FakeGitHubServer::otherHost).toEncoded());
    server->route("GET", QStringLiteral("/blob/log.txt"), [](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respond(200, "line 1\n");
    });
    // This redirect leads from https to plain http and must not be followed.
    server->redirect("GET", QStringLiteral("/plain"), "http://127.0.0.1:9/elsewhere");
    // The target is a relative address, so it is resolved against the current one and leads back
    // to the same route.
    server->redirect("GET", QStringLiteral("/loop"), "/loop", 307);

    EXPECT_EQ(get(QStringLiteral("/repositories/1")).data, R"({"name":"renamed"})");
    EXPECT_EQ(get(QStringLiteral("/repos/octo/repo/actions/jobs/7/logs")).data, "line 1\n");
    const GitHubAPIError refused = getFailure(QStringLiteral("/plain"));
    const GitHubAPIError looping = getFailure(QStringLiteral("/loop"));

    ASSERT_EQ(server->requests(QStringLiteral("/repos/octo/renamed")).size(), 1);
    EXPECT_EQ(server->requests(QStringLiteral("/repos/octo/renamed"))[0].header("authorization"), bearer);
    ASSERT_EQ(server->requests(QStringLiteral("/blob/log.txt")).size(), 1);
    const testsupport::HttpRequest blob = server->requests(QStringLiteral("/blob/log.txt"))[0];
    EXPECT_TRUE(blob.header("host").startsWith("localhost:"));
    // The token is dropped when the host changes, while the harmless User-Agent stays.
    EXPECT_EQ(blob.header("authorization"), QByteArray());
    EXPECT_EQ(blob.header("user-agent"), "Tarnwick");
    // The refused redirect is not followed but treated as the final answer, so its own status 302
    // reaches the caller as an error.
    EXPECT_EQ(refused.status(), 302);
    EXPECT_EQ(refused.description(), "GitHub answered HTTP 302 for the thing.");
    EXPECT_EQ(looping.description(), "Could not reach GitHub for the thing: too many redirects.");
    // The first request plus ten followed redirects make 11; the next redirect ends the call with
    // an error.
    EXPECT_EQ(server->requests(QStringLiteral("/loop")).size(), 11);
}

TEST_F(GitHubAPIOverFake, ATokenDroppedOffTheAPIHostStaysDroppedAndA303TurnsIntoAGet)
{
    // The chain is POST /away, then /back on the other host, then /home on the API host again.
    // /back is registered for GET only, so the chain gets through only if the 303 turned the POST
    // into a GET.
    server->redirect("POST", QStringLiteral("/away"), server->url(QStringLiteral("/back"), FakeGitHubServer::otherHost).toEncoded(), 303);
    server->redirect("GET", QStringLiteral("/back"), server->url(QStringLiteral("/home")).toEncoded(), 307);
    server->json("GET", QStringLiteral("/home"), "{}");

    Json body = Json::object();
    body["x"] = 1;
    runTask(GitHubAPI::request(QStringLiteral("POST"), QStringLiteral("/away"), {}, body, QStringLiteral("x"), std::nullopt));

    ASSERT_EQ(server->requests("GET", QStringLiteral("/home")).size(), 1);
    const testsupport::HttpRequest home = server->requests("GET", QStringLiteral("/home"))[0];
    // /home is on the API host, yet the token must not come back. Otherwise another host could
    // decide which API address is called with it.
    EXPECT_EQ(home.header("authorization"), QByteArray());
    // The body and its content type belonged to the POST and go away with it.
    EXPECT_EQ(home.body, QByteArray());
    EXPECT_EQ(home.header("content-type"), QByteArray());
}

TEST_F(GitHubAPIOverFake, NextPagesAreFollowedOnlyOnTheAPIHost)
{
    const HttpResponder::Headers firstPageLink =
        FakeGitHubServer::nextPageLink(server->url(QStringLiteral("/user/repos?page=2")));
    // One handler serves both pages, because the route is matched by path without the query. Page
    // 2 is sent without a Link header, which marks it as the last.
    server->route("GET", QStringLiteral("/user/repos"),
                  [firstPageLink](const testsupport::HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
                      if (request.query.queryItemValue(QStringLiteral("page")) == u"2")
                          responder->respondJson(200, "[2]");
                      else
                          responder->respondJson(200, "[1]", firstPageLink);
                  });
    // The next page is announced on the other host, so following it would leave the API host.
    server->json("GET", QStringLiteral("/user/orgs"), R"([1])", 200,
                 FakeGitHubServer::nextPageLink(server->url(QStringLiteral("/user/orgs?page=2"), FakeGitHubServer::otherHost)));

    const GitHubAPI::Response first = get(QStringLiteral("/user/repos"));
    ASSERT_TRUE(GitHubAPI::hasNextPage(first.http));
    // The response of the previous page is passed back in, since its Link header holds the address
    // of the next one.
    const auto second = runTask(GitHubAPI::requestNextPage(first, QStringLiteral("repositories"), std::nullopt));
    const GitHubAPI::Response orgs = get(QStringLiteral("/user/orgs"));
    const auto offHost = runTask(GitHubAPI::requestNextPage(orgs, QStringLiteral("organizations"), std::nullopt));

    ASSERT_TRUE(second);
    EXPECT_EQ(second->data, "[2]");
    EXPECT_FALSE(GitHubAPI::hasNextPage(second->http));
    EXPECT_EQ(server->requests(QStringLiteral("/user/repos")).last().target, "/user/repos?page=2");
    EXPECT_EQ(server->requests(QStringLiteral("/user/repos")).last().header("authorization"), bearer);
    // hasNextPage only tells whether a next link exists. The host is checked in requestNextPage,
    // which returns nullopt and sends nothing, so a caller has to test the result even after a
    // true answer here.
    EXPECT_TRUE(GitHubAPI::hasNextPage(orgs.http));
    EXPECT_EQ(offHost, std::nullopt);
    EXPECT_EQ(server->requests(QStringLiteral("/user/orgs")).size(), 1);

    HttpResponse lastPage;
    // Links to the previous and first page are no reason to go on; only a next link is.
    lastPage.headers = {{"Link", "<https://api.github.com/x?page=1>; rel=\"prev\", <https://api.github.com/x?page=1>; rel=\"first\""}};
    EXPECT_FALSE(GitHubAPI::hasNextPage(lastPage));
    lastPage.headers = {{"link", "<https://api.github.com/x?page=2>; rel=\"NEXT\""}};
    EXPECT_FALSE(GitHubAPI::hasNextPage(lastPage));
}

TEST_F(GitHubAPIOverFake, PathsThatWouldLeaveTheirPlaceAreRefusedAndEncodedValuesArriveWhole)
{
    // The route is registered with the decoded name, while the recorded target keeps the encoded
    // form. The slash in the branch name must arrive as %2F, or the server would see two segments.
    server->json("GET", QStringLiteral("/repos/octo/repo/branches/feat/1#2?"), R"({"name":"feat/1#2?"})");
    const QString branch = GitHubAPI::pathSegment(QStringLiteral("feat/1#2?"), QStringLiteral("x"));
    get(GitHubRepository{QStringLiteral("octo"), QStringLiteral("repo")}.apiPath(QStringLiteral("x")) +
        QStringLiteral("/branches/") + branch);
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests()[0].target, "/repos/octo/repo/branches/feat%2F1%232%3F");

    // The refused forms are parent segments, plain and percent-encoded, a missing leading slash, a
    // leading name with "@", which behind a host could turn that host into a user name, and a path
    // with a space and a control character.
    for (const char* path : {"/repos/octo/../../user", "/repos/octo/%2E%2E/x", "repos/octo/repo", "@evil.test/x",
                             "/a b\x01"}) {
        EXPECT_EQ(getFailure(QString::fromUtf8(path)).description(), "Could not form a GitHub address for the thing.")
            << path;
    }
    // The one request is the branch lookup above, so none of the refused paths was sent.
    EXPECT_EQ(server->requests().size(), 1);
}

TEST_F(GitHubAPIOverFake, GraphQLGivesTheDataAndTurnsErrorsIntoFailures)
{
    // An errors list that is present but empty still counts as success.
    server->graphQL(R"({"data":{"viewer":{"login":"ada"}},"errors":[]})");
    Json variables = Json::object();
    variables["n"] = 3;
    const Json data = runTask(GitHubAPI::graphQL(QStringLiteral("query($n:Int){viewer{login}}"), variables,
                                                 QStringLiteral("the viewer"), std::nullopt));
    // The caller gets what is under "data", without the outer object.
    EXPECT_EQ(data, Json::parse(R"({"viewer":{"login":"ada"}})"));
    // value(0) gives a default request when the list is empty, so a missing request shows up as
    // failed comparisons and not as an access out of range.
    const testsupport::HttpRequest sent = server->requests("POST", QStringLiteral("/graphql")).value(0);
    EXPECT_EQ(sent.body, R"({"query":"query($n:Int){viewer{login}}","variables":{"n":3}})");
    EXPECT_EQ(sent.header("authorization"), bearer);

    // One error entry is enough to fail the call, even though "data" is present. The entry without
    // a message is skipped when the texts are joined.
    server->graphQL(R"({"data":{"viewer":null},"errors":[{"message":"Field 'x' doesn't exist"},{"type":"X"},{"message":"Second"}]})");
    try {
        runTask(GitHubAPI::graphQL(QStringLiteral("{x}"), Json(), QStringLiteral("the viewer"), std::nullopt));
        ADD_FAILURE() << "errors in the answer did not fail the call";
    } catch (const GitHubAPIError& error) {
        // GraphQL reports errors inside a successful HTTP answer, so the status is 200 and cannot
        // be used to tell failure from success.
        EXPECT_EQ(error.status(), 200);
        EXPECT_EQ(error.githubMessage(), "Field 'x' doesn't exist; Second");
        EXPECT_EQ(error.description(), "GitHub could not do this for the viewer. GitHub said: \"Field 'x' doesn't exist; Second\".");
    }

    // An unreadable answer gives an empty object and no exception, so callers must expect fields
    // to be absent. The null variables passed here are sent as an empty object.
    server->graphQL("not json");
    EXPECT_EQ(runTask(GitHubAPI::graphQL(QStringLiteral("{x}"), Json(), QStringLiteral("v"), std::nullopt)), Json::object());
    EXPECT_EQ(server->requests("POST", QStringLiteral("/graphql")).last().body, R"({"query":"{x}","variables":{}})");
}

TEST_F(GitHubAPIOverFake, TransportFailuresBecomeSentencesForTheModel)
{
    // The handler never answers, so the call can end only through the time limit or a
    // cancellation.
    server->route("GET", QStringLiteral("/slow"), [](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder>) {});
    GitHubAPIConfiguration quick = GitHubAPI::configuration();
    // Saved now because the TLS check further down needs the longer limit again.
    const auto patientTimeout = quick.requestTimeout;
    quick.requestTimeout = 300ms;
    GitHubAPI::setConfiguration(quick);
    EXPECT_EQ(getFailure(QStringLiteral("/slow")).description(),
              "GitHub did not answer in time for the thing. Try once more; if it times out again, tell the user.");

    // The token is cancelled before the call starts. The result must read as cancelled and not as
    // a timeout, although the route is the same silent one.
    CancellationToken cancellation;
    cancellation.cancel();
    EXPECT_EQ(failureOf(GitHubAPI::request(QStringLiteral("GET"), QStringLiteral("/slow"), {}, std::nullopt,
                                           QStringLiteral("the thing"), std::nullopt, cancellation))
                  .description(),
              "The request to GitHub for the thing was cancelled.");

    // The client has no reason to trust a self-signed certificate, so the connection fails during
    // the handshake, before an HTTP request can be sent.
    testsupport::SelfSignedTlsServer untrusted;
    // Stops the test with the server's own reason when it could not start, since the check below
    // would mean nothing without it.
    ASSERT_TRUE(untrusted.unavailableReason().isEmpty()) << qPrintable(untrusted.unavailableReason());
    // A handshake on a loaded machine can take longer than the short wait above.
    quick.requestTimeout = patientTimeout;
    quick.restBaseAddress = untrusted.url(QString());
    GitHubAPI::setConfiguration(quick);
    EXPECT_EQ(getFailure(QStringLiteral("/user")).description(),
              "A secure connection to GitHub could not be made for the thing. The network may be intercepting "
              "traffic (a captive portal or a filtering proxy).");

    // Nothing accepts connections at this address, so the failure comes before TLS and gets the
    // general network sentence.
    const testsupport::ClosedLoopbackPort closed;
    quick.restBaseAddress = closed.address(QStringLiteral("https"));
    GitHubAPI::setConfiguration(quick);
    EXPECT_EQ(getFailure(QStringLiteral("/user")).description(),
              "GitHub could not be reached for the thing: the network may be down or blocking it.");
}
