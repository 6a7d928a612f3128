/*
 * Exercises the GitHub repository listing, its paging and error mapping, and the token check
 * against a fake HTTPS server. The fixture signs in with a test token and points the API at that
 * server; a test sets a route, runs a call to its end and looks at the result, the log and the
 * requests recorded. One rule runs through it: the token goes only to the API host over https,
 * whether an address comes from the caller or from a Link field. A failed listing throws an
 * APIError, while the token check answers with one of three values.
 */
#include "Core/Repositories/GitHubRepositoryJson.h"

#include "CapturingLogger.h"
#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "RunTask.h"

#include "Json/JsonText.h"
#include "Core/Repositories/GitHubBrowserAPI.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using duzudevi::Json;
using testsupport::FakeGitHubServer;
using testsupport::HttpResponder;
using testsupport::runTask;
using repositorytesting::fullNamesOf;
using repositorytesting::listOf;
using repositorytesting::repositoryJson;
using vosk::GitHubRepository;
namespace VoskGitHubAPI = vosk::GitHubAPI;

namespace {

class RepositoryBrowserClient : public ::testing::Test {
protected:
    // Tests start signed in; the one for the signed-out state takes the token away again.
    void SetUp() override { signIn->setToken(QStringLiteral("gho_browser_token")); }

    // Answers the repository list with the body, status and header fields.
    void answerList(const QByteArray& body, int status = 200, const HttpResponder::Headers& headers = {})
    {
        server->json("GET", QStringLiteral("/user/repos"), body, status, headers);
    }

    VoskGitHubAPI::APIError listingFailure()
    {
        try {
            runTask(VoskGitHubAPI::listRepositories(VoskGitHubAPI::repositoriesURL()));
        } catch (const VoskGitHubAPI::APIError& error) {
            return error;
        }
        ADD_FAILURE() << "the listing did not fail with an APIError";
        // A value has to be returned here, and its kind is one that a test expects. The failure
        // recorded above still makes the test fail.
        return VoskGitHubAPI::APIError::unreadableResponse();
    }

    VoskGitHubAPI::TokenCheck checkToken() { return runTask(VoskGitHubAPI::currentUser()); }

    testsupport::ScopedCapturingLogger logger;
    testsupport::ScopedGitHubSignIn signIn;
    std::unique_ptr<FakeGitHubServer> server = FakeGitHubServer::start();
    // Built from *server, so it has to be declared after the server, and it is destroyed before
    // it.
    testsupport::ScopedGitHubAPI api{*server};
};

} // namespace

// Two pages are read and a third is refused. The first names page 2 on the API host. The second
// names page 3 on another host, which must not receive the token, so that answer has no next page
// and nextRefused is true.
TEST_F(RepositoryBrowserClient, PagesThroughLinkOnTheAPIHostOnlyWithGitHubsHeaders)
{
    const QUrl second = server->url(QStringLiteral("/user/repos?page=2&per_page=100"));
    const QUrl third = server->url(QStringLiteral("/user/repos?page=3"), FakeGitHubServer::otherHost);
    // The handler borrows second and third by reference, so it can answer only while this test
    // body runs. A request without page=2 gets the first page.
    server->route("GET", QStringLiteral("/user/repos"), [&](const testsupport::HttpRequest& request, auto responder) {
        if (request.query.queryItemValue(QStringLiteral("page")) == u"2")
            responder->respondJson(200, listOf({repositoryJson(QStringLiteral("octo/two"), 2)}),
                                   FakeGitHubServer::nextPageLink(third));
        else
            responder->respondJson(200, listOf({repositoryJson(QStringLiteral("octo/one"), 1),
                                                repositoryJson(QStringLiteral("team/other"), 3)}),
                                   FakeGitHubServer::nextPageLink(second));
    });

    QStringList listed;
    // One flag per page read, which tells a listing that ended by itself from one cut short at a
    // foreign link.
    QList<bool> refused;
    std::optional<QUrl> page = VoskGitHubAPI::repositoriesURL();
    while (page) {
        const VoskGitHubAPI::RepositoryPage answer = runTask(VoskGitHubAPI::listRepositories(*page));
        listed << fullNamesOf(answer.repositories);
        refused << answer.nextRefused;
        page = answer.next;
    }

    EXPECT_EQ(listed, QStringList({"octo/one", "team/other", "octo/two"}));
    EXPECT_EQ(refused, QList<bool>({false, true})) << "the second page named one the token may not go to";
    const auto sent = server->requests();
    ASSERT_EQ(sent.size(), 2) << "the page on another host is never asked for";
    // The first address carries the listing's own options; the second is the link as the server
    // gave it, with nothing added.
    EXPECT_EQ(sent[0].target, "/user/repos?per_page=100&sort=pushed&affiliation=owner,collaborator,organization_member");
    EXPECT_EQ(sent[1].target, "/user/repos?page=2&per_page=100");
    for (const auto& request : sent) {
        EXPECT_EQ(request.header("authorization"), "Bearer gho_browser_token");
        EXPECT_EQ(request.header("accept"), "application/vnd.github+json");
        EXPECT_EQ(request.header("x-github-api-version"), "2022-11-28");
    }
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("list_github_repositories")).size(), 1);
}

TEST_F(RepositoryBrowserClient, ReadsTheNextPageFromTheLinkFieldOnlyOnTheAPIHostOverHttps)
{
    const QByteArray api = server->url(QStringLiteral("/user/repos?page=2")).toEncoded();
    // Works on a copy, since api is still needed with https. Only the scheme differs, so the host
    // cannot be the reason this link is refused.
    const QByteArray plain = QByteArray(api).replace("https:", "http:");
    const QByteArray elsewhere = server->url(QStringLiteral("/user/repos?page=2"), FakeGitHubServer::otherHost).toEncoded();
    // The rel value has to read exactly "next" in quotes: a bare next and "Next" both give no
    // page. In the third case the first entry has no angle brackets and is passed over, and the
    // tab before rel in the second entry is accepted.
    const struct {
        QByteArray field;
        std::optional<QByteArray> next;
    } cases[] = {
        {'<' + api + ">; rel=\"next\", <" + api + ">; rel=\"last\"", api},
        {"<" + api + ">; rel=\"last\"", std::nullopt},
        {api + "; rel=\"next\", <" + api + ">;\trel=\"next\"", api},
        {'<' + api + ">; rel=next", std::nullopt},
        {'<' + api + ">; rel=\"Next\"", std::nullopt},
        {'<' + plain + ">; rel=\"next\"", std::nullopt},
        {'<' + elsewhere + ">; rel=\"next\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& entry : cases) {
        const std::optional<QUrl> next = VoskGitHubAPI::nextPage(entry.field);
        EXPECT_EQ(next.has_value(), entry.next.has_value()) << entry.field.toStdString();
        // Both optionals must hold a value before they are read; a mismatch has already been
        // reported above.
        if (next && entry.next) {
            EXPECT_EQ(next->toEncoded(), *entry.next) << entry.field.toStdString();
        }
    }
    EXPECT_EQ(VoskGitHubAPI::nextPage(std::nullopt), std::nullopt);
}

TEST_F(RepositoryBrowserClient, DecodesEveryFieldOfARepository)
{
    // The id is above 4,294,967,295, so a field cut down to 32 bits would show.
    Json full = repositoryJson(QStringLiteral("octo-org/tool"), 9'000'000'001);
    full["owner"]["avatar_url"] = "https://avatars.example/u/1";
    full["owner"]["type"] = "Organization";
    full["description"] = "  A tool  ";
    full["private"] = true;
    full["visibility"] = "private";
    full["is_template"] = false;
    full["homepage"] = "tool.example";
    full["language"] = "C++";
    full["default_branch"] = "main";
    full["topics"] = {"cli", "Qt"};
    full["license"] = {{"name", "MIT License"}, {"spdx_id", "MIT"}};
    full["permissions"] = {{"admin", false}, {"push", true}, {"pull", true}};
    full["pushed_at"] = "2011-01-26T19:01:12Z";
    // The offset has to be applied: 19:14:43 at +02:00 is 17:14:43 UTC, the time checked below.
    full["updated_at"] = "2011-01-26T19:14:43+02:00";
    // A null is accepted here and reads as no date, not as a decoding error.
    full["created_at"] = nullptr;
    answerList(listOf({full}));

    const VoskGitHubAPI::RepositoryPage page = runTask(VoskGitHubAPI::listRepositories(VoskGitHubAPI::repositoriesURL()));

    ASSERT_EQ(page.repositories.size(), 1u);
    const GitHubRepository& repository = page.repositories[0];
    EXPECT_EQ(repository.id, 9'000'000'001);
    EXPECT_EQ(repository.name, u"tool");
    EXPECT_EQ(repository.owner, (GitHubRepository::Owner{QStringLiteral("octo-org"),
                                                         QUrl(QStringLiteral("https://avatars.example/u/1")),
                                                         QStringLiteral("Organization")}));
    EXPECT_TRUE(repository.isPrivate);
    EXPECT_EQ(repository.visibility, u"private");
    EXPECT_EQ(repository.isTemplate, false);
    EXPECT_EQ(repository.htmlURL, QUrl(QStringLiteral("https://github.com/octo-org/tool")));
    EXPECT_EQ(repository.cloneURL, u"https://github.com/octo-org/tool.git");
    EXPECT_EQ(repository.forksCount, 2);
    EXPECT_EQ(repository.size, 4);
    EXPECT_EQ(repository.topics, QStringList({"cli", "Qt"}));
    EXPECT_EQ(repository.license, GitHubRepository::License{QStringLiteral("MIT License")});
    // Push is granted and admin is not, which makes Write the label.
    EXPECT_EQ(repository.accessLabel(), u"Write");
    EXPECT_EQ(repository.trimmedSummary(), u"A tool");
    // The homepage came without a scheme, so https is put in front of it.
    EXPECT_EQ(repository.homepageURL(), QUrl(QStringLiteral("https://tool.example")));
    EXPECT_EQ(repository.pushedAt, QDateTime(QDate(2011, 1, 26), QTime(19, 1, 12), Qt::UTC));
    EXPECT_EQ(repository.updatedAt->toUTC(), QDateTime(QDate(2011, 1, 26), QTime(17, 14, 43), Qt::UTC));
    EXPECT_EQ(repository.createdAt, std::nullopt);
    EXPECT_EQ(repository.language, u"C++");
    EXPECT_EQ(repository.defaultBranch, u"main");
    EXPECT_EQ(page.next, std::nullopt);
    EXPECT_FALSE(page.nextRefused);
}

// A page is taken whole or not at all: each broken repository stands behind a readable one, and
// the listing must fail instead of returning the readable one alone.
TEST_F(RepositoryBrowserClient, APageWithOneUnreadableRepositoryFailsWholeWithOneLogLine)
{
    // Both helpers start from a valid repository and spoil one member, so each case has a single
    // cause.
    const auto without = [](const char* key) {
        Json repository = repositoryJson(QStringLiteral("octo/broken"), 2);
        repository.erase(key);
        return repository;
    };
    const auto with = [](const char* key, Json value) {
        Json repository = repositoryJson(QStringLiteral("octo/broken"), 2);
        repository[key] = std::move(value);
        return repository;
    };
    // Covers missing members, wrong types and incomplete objects: a number for the description, a
    // text for the topic list, a license with no members and an owner with only a login. A time
    // with a fraction of a second, 12.5, is refused as well.
    const Json broken[] = {without("html_url"), without("size"), with("description", 5), with("topics", "cli"),
                           with("pushed_at", "2011-01-26T19:01:12.5Z"), with("license", Json::object()),
                           with("owner", Json{{"login", "octo"}})};
    for (const Json& repository : broken) {
        logger->clear();
        answerList(listOf({repositoryJson(QStringLiteral("octo/fine"), 1), repository}));

        const VoskGitHubAPI::APIError failure = listingFailure();

        EXPECT_EQ(failure.kind(), VoskGitHubAPI::APIError::Kind::unreadableResponse) << repository.dump();
        EXPECT_EQ(failure.message(), u"GitHub sent a response that could not be read.");
        const auto logged = logger->eventsWithAction(QStringLiteral("list_github_repositories"));
        ASSERT_EQ(logged.size(), 1) << repository.dump();
        EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::error);
        EXPECT_EQ(logged[0].message, u"GitHub's repository list could not be decoded");
        EXPECT_FALSE(logged[0].field(QStringLiteral("error")).isEmpty());
    }
}

TEST_F(RepositoryBrowserClient, TurnsGitHubsRefusalsIntoTheirErrors)
{
    const qint64 reset = 1'700'000'000;
    // Worked out with the locale and time zone of the running machine, because the message shows
    // the reset as local time in short form.
    const QString resetTime =
        QLocale().toString(QDateTime::fromSecsSinceEpoch(reset, Qt::UTC).toLocalTime().time(), QLocale::ShortFormat);
    const QString usedUp = QStringLiteral("GitHub's rate limit is used up. Try again in a few minutes.");
    // A 403 counts as the rate limit when X-RateLimit-Remaining is 0; with the field absent or at
    // 1 it is an ordinary error. A 429 counts without that field. The reset must be a number
    // throughout: "soon" and "1700000000s" both fall back to the text without a time. Even 204 is
    // an error, though it lies in the success range.
    const struct {
        int status;
        HttpResponder::Headers headers;
        VoskGitHubAPI::APIError::Kind kind;
        QString message;
    } cases[] = {
        {401, {}, VoskGitHubAPI::APIError::Kind::signInRejected,
         QStringLiteral("GitHub no longer accepts this sign-in. It may have been revoked on github.com.")},
        {403, {}, VoskGitHubAPI::APIError::Kind::unexpectedStatus, QStringLiteral("GitHub answered with an error (403). Try again.")},
        {403, {{"X-RateLimit-Remaining", "1"}}, VoskGitHubAPI::APIError::Kind::unexpectedStatus,
         QStringLiteral("GitHub answered with an error (403). Try again.")},
        {403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", QByteArray::number(reset)}},
         VoskGitHubAPI::APIError::Kind::rateLimited, QStringLiteral("GitHub's rate limit is used up until ") + resetTime + u'.'},
        {429, {}, VoskGitHubAPI::APIError::Kind::rateLimited, usedUp},
        {429, {{"X-RateLimit-Reset", "soon"}}, VoskGitHubAPI::APIError::Kind::rateLimited, usedUp},
        {429, {{"X-RateLimit-Reset", "1700000000s"}}, VoskGitHubAPI::APIError::Kind::rateLimited, usedUp},
        {204, {}, VoskGitHubAPI::APIError::Kind::unexpectedStatus, QStringLiteral("GitHub answered with an error (204). Try again.")},
        {502, {}, VoskGitHubAPI::APIError::Kind::unexpectedStatus, QStringLiteral("GitHub answered with an error (502). Try again.")},
    };
    for (const auto& entry : cases) {
        answerList(entry.status == 204 ? QByteArray() : QByteArray("{\"message\":\"no\"}"), entry.status, entry.headers);

        const VoskGitHubAPI::APIError failure = listingFailure();

        EXPECT_EQ(failure.kind(), entry.kind) << entry.status;
        EXPECT_EQ(failure.message(), entry.message) << entry.status;
    }
    EXPECT_TRUE(signIn->rejectedTokens().isEmpty()) << "the callers, not the client, mark the sign-in as rejected";
}

// Only a 401 makes the token rejected. A 403, a 500 or no answer at all does not settle whether it
// is still good, so these give unknown.
TEST_F(RepositoryBrowserClient, ChecksTheTokenThreeWays)
{
    const struct {
        int status;
        VoskGitHubAPI::TokenCheck check;
    } cases[] = {{200, VoskGitHubAPI::TokenCheck::accepted},
                 {401, VoskGitHubAPI::TokenCheck::rejected},
                 {403, VoskGitHubAPI::TokenCheck::unknown},
                 {500, VoskGitHubAPI::TokenCheck::unknown}};
    for (const auto& entry : cases) {
        server->json("GET", QStringLiteral("/user"), R"({"login":"octo"})", entry.status);
        EXPECT_EQ(checkToken(), entry.check) << entry.status;
    }
    EXPECT_EQ(server->requests("GET", QStringLiteral("/user")).last().header("authorization"), "Bearer gho_browser_token");

    // Has to come last, since server is null from here on. Requests now go to an address where the
    // fake server no longer answers.
    server.reset();
    EXPECT_EQ(checkToken(), VoskGitHubAPI::TokenCheck::unknown) << "no answer at all";
}

TEST_F(RepositoryBrowserClient, SignedOutSendsNothing)
{
    signIn->setToken(std::nullopt);

    EXPECT_EQ(listingFailure().message(), u"Sign in with GitHub to see your repositories.");
    // The result is unknown and not rejected, since no token was there to be turned down.
    EXPECT_EQ(checkToken(), VoskGitHubAPI::TokenCheck::unknown);
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(RepositoryBrowserClient, GivesTheAuthorizationPageOnlyForAClientID)
{
    // The blanks and the tab around the ID must not end up in the address. An ID of blanks alone,
    // tried below, is treated like none.
    signIn->setClientID(QStringLiteral(" \tIv1.abc123 "));
    EXPECT_EQ(VoskGitHubAPI::revokeAccessURL(),
              QUrl(QStringLiteral("https://github.com/settings/connections/applications/Iv1.abc123")));

    for (const std::optional<QString>& clientID : {std::optional<QString>(QStringLiteral("   ")), std::optional<QString>()}) {
        signIn->setClientID(clientID);
        EXPECT_EQ(VoskGitHubAPI::revokeAccessURL(), std::nullopt);
    }
}

TEST_F(RepositoryBrowserClient, NeverSendsTheTokenToAPageOffTheAPIHost)
{
    // The route is set so that a request let through would be answered and recorded, not just
    // lost.
    answerList(listOf({}));
    QUrl plain = VoskGitHubAPI::repositoriesURL();
    plain.setScheme(QStringLiteral("http"));
    // One address is wrong in its host, the other in its scheme alone. Both go straight to
    // listRepositories, so it has to check the address itself and cannot rely on nextPage() having
    // done so.
    const QUrl pages[] = {server->url(QStringLiteral("/user/repos"), FakeGitHubServer::otherHost), plain};
    for (const QUrl& page : pages) {
        EXPECT_THROW(runTask(VoskGitHubAPI::listRepositories(page)), VoskGitHubAPI::APIError) << page.toString().toStdString();
    }
    EXPECT_TRUE(server->requests().isEmpty());
}
