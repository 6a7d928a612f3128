#include "Core/Repositories/GitHubRepositoryBrowser.h"

#include "Core/Repositories/GitHubRepositoryJson.h"
#include "Core/Repositories/SignedInGitHub.h"
#include "Support/RecordingAnalyticsClient.h"

#include "CapturingLogger.h"
#include "RunTask.h"

#include "Core/Repositories/GitHubSignInState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>

using duzudevi::Json;
using repositorytesting::fullNamesOf;
using repositorytesting::listOf;
using repositorytesting::repositoryJson;
using repositorytesting::SignedInGitHub;
using testsupport::runTask;
using testsupport::waitUntil;
using vosk::GitHubOwnerSummary;
using vosk::GitHubRepositoryBrowser;

namespace {

// One page of GitHub's list as the test writes it: its repositories and the
// number of the page its Link header names next, or another answer.
struct ScriptedPage {
    ScriptedPage() = default;
    ScriptedPage(std::vector<Json> list, std::optional<int> nextPage = std::nullopt)
        : repositories(std::move(list))
        , next(nextPage)
    {
    }

    static ScriptedPage answering(int status)
    {
        ScriptedPage page;
        page.status = status;
        return page;
    }

    static ScriptedPage answeringBody(QByteArray body)
    {
        ScriptedPage page;
        page.body = std::move(body);
        return page;
    }

    // Its Link names the page on another host than GitHub's API.
    static ScriptedPage leadingElsewhere(std::vector<Json> list, int nextPage)
    {
        ScriptedPage page(std::move(list), nextPage);
        page.nextElsewhere = true;
        return page;
    }

    static ScriptedPage dropping()
    {
        ScriptedPage page;
        page.drops = true;
        return page;
    }

    std::vector<Json> repositories;
    std::optional<int> next;
    // The Link names the next page on another host than GitHub's API.
    bool nextElsewhere = false;
    int status = 200;
    // Sent in place of the list when set.
    std::optional<QByteArray> body;
    // The connection is closed without an answer.
    bool drops = false;
    // The answer waits until the test sends it.
    bool held = false;
};

// Repositories "owner/repo-<id>" with the ids from first to last.
std::vector<Json> numberedRepositories(qint64 first, qint64 last, const QString& owner = QStringLiteral("octo"))
{
    std::vector<Json> repositories;
    for (qint64 id = first; id <= last; ++id)
        repositories.push_back(repositoryJson(owner + QStringLiteral("/repo-") + QString::number(id), id));
    return repositories;
}

QVariantMap propertiesOf(const QList<vosk::testing::RecordingAnalyticsClient::Event>& events)
{
    EXPECT_EQ(events.size(), 1);
    return events.isEmpty() ? QVariantMap() : events.last().properties;
}

class GitHubRepositoryBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gitHub.server->route("GET", QStringLiteral("/user/repos"),
                             [this](const testsupport::HttpRequest& request,
                                    std::shared_ptr<testsupport::HttpResponder> responder) {
                                 const QString number = request.query.queryItemValue(QStringLiteral("page"));
                                 answer(number.isEmpty() ? 1 : number.toInt(), std::move(responder));
                             });
    }

    QUrl pageAddress(int number, const QString& host = testsupport::FakeGitHubServer::apiHost) const
    {
        return gitHub.server->url(QStringLiteral("/user/repos?page=") + QString::number(number), host);
    }

    void answer(int number, std::shared_ptr<testsupport::HttpResponder> responder)
    {
        const auto found = pages.find(number);
        if (found == pages.end())
            return responder->respondJson(404, R"({"message":"Not Found"})");
        const ScriptedPage& page = found->second;
        if (page.held) {
            heldAnswers[number] = std::move(responder);
            return;
        }
        if (page.drops)
            return responder->abort();
        const QString host =
            page.nextElsewhere ? testsupport::FakeGitHubServer::otherHost : testsupport::FakeGitHubServer::apiHost;
        const testsupport::HttpResponder::Headers link =
            page.next ? testsupport::FakeGitHubServer::nextPageLink(pageAddress(*page.next, host))
                      : testsupport::HttpResponder::Headers();
        responder->respondJson(page.status, page.body.value_or(listOf(page.repositories)), link);
    }

    // Sends the held answer of the page as the page is now written.
    void release(int number)
    {
        ASSERT_TRUE(waitUntil([&] { return heldAnswers.count(number) == 1; })) << "page " << number;
        pages[number].held = false;
        answer(number, heldAnswers[number]);
        heldAnswers.erase(number);
    }

    void load(GitHubRepositoryBrowser& loading) { runTask(loading.refresh()); }

    QStringList askedPages() const
    {
        QStringList asked;
        for (const testsupport::HttpRequest& request : gitHub.server->requests("GET", QStringLiteral("/user/repos")))
            asked << request.query.queryItemValue(QStringLiteral("page"));
        return asked;
    }

    QList<vosk::testing::RecordingAnalyticsClient::Event> loadedReports()
    {
        return analytics.client().events(QStringLiteral("github_repositories_loaded"));
    }

    QList<vosk::testing::RecordingAnalyticsClient::Event> failureReports()
    {
        return analytics.client().events(QStringLiteral("github_repositories_load_failed"));
    }

    SignedInGitHub gitHub;
    testsupport::ScopedCapturingLogger logger;
    vosk::testing::ScopedRecordingAnalytics analytics;
    std::map<int, ScriptedPage> pages;
    std::map<int, std::shared_ptr<testsupport::HttpResponder>> heldAnswers;
    GitHubRepositoryBrowser browser;
};

} // namespace

TEST_F(GitHubRepositoryBrowserTest, LoadsEveryPageWithGitHubsHeadersCountingAsPagesArrive)
{
    pages[1] = {numberedRepositories(1, 100), 2};
    pages[2] = {numberedRepositories(101, 200), 3};
    pages[3] = {numberedRepositories(201, 250)};
    pages[3].repositories[0]["private"] = true;
    QList<qsizetype> counts;
    QObject::connect(&browser, &GitHubRepositoryBrowser::loadedCountChanged,
                     [&] { counts << browser.loadedCount(); });

    browser.loadIfNeeded();
    EXPECT_TRUE(browser.isLoading());
    load(browser);

    EXPECT_EQ(counts, (QList<qsizetype>{100, 200, 250}));
    EXPECT_FALSE(browser.isLoading());
    EXPECT_TRUE(browser.hasLoaded());
    EXPECT_FALSE(browser.isCut());
    EXPECT_EQ(browser.failure(), std::nullopt);
    ASSERT_EQ(browser.repositories().size(), 250u);
    EXPECT_EQ(browser.repositories().front().fullName, u"octo/repo-1");
    EXPECT_EQ(browser.repositories().back().fullName, u"octo/repo-250");

    const auto sent = gitHub.server->requests("GET", QStringLiteral("/user/repos"));
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].target, "/user/repos?per_page=100&sort=pushed&affiliation=owner,collaborator,organization_member");
    for (const testsupport::HttpRequest& request : sent) {
        EXPECT_EQ(request.header("authorization"), "Bearer gho_browser_token");
        EXPECT_EQ(request.header("accept"), "application/vnd.github+json");
        EXPECT_EQ(request.header("x-github-api-version"), "2022-11-28");
    }

    const QVariantMap loaded = propertiesOf(loadedReports());
    EXPECT_EQ(loaded.keys(), (QStringList{"latency_ms", "organization_count", "owner_count", "page_count",
                                          "private_count", "repository_count"}));
    EXPECT_EQ(loaded.value("repository_count").toLongLong(), 250);
    EXPECT_EQ(loaded.value("private_count").toLongLong(), 1);
    EXPECT_EQ(loaded.value("owner_count").toLongLong(), 1);
    EXPECT_EQ(loaded.value("organization_count").toLongLong(), 0);
    EXPECT_EQ(loaded.value("page_count").toInt(), 3);
    EXPECT_GE(loaded.value("latency_ms").toLongLong(), 0);
    EXPECT_TRUE(failureReports().isEmpty());

    browser.loadIfNeeded();
    EXPECT_FALSE(browser.isLoading()) << "a completed load is not repeated by itself";
}

TEST_F(GitHubRepositoryBrowserTest, AnAccountWithoutRepositoriesLoadsOnePage)
{
    pages[1] = {};

    load(browser);

    EXPECT_TRUE(browser.hasLoaded());
    EXPECT_TRUE(browser.repositories().empty());
    EXPECT_TRUE(browser.owners().empty());
    EXPECT_FALSE(browser.isCut());
    const QVariantMap loaded = propertiesOf(loadedReports());
    EXPECT_EQ(loaded.value("repository_count").toLongLong(), 0);
    EXPECT_EQ(loaded.value("page_count").toInt(), 1);
}

TEST_F(GitHubRepositoryBrowserTest, ARepositoryOnTwoPagesIsListedOnceWhereItFirstCame)
{
    pages[1] = {{repositoryJson("octo/moving", 5), repositoryJson("octo/first", 1)}, 2};
    pages[2] = {{repositoryJson("octo/second", 2), repositoryJson("octo/moving", 5)}};
    QList<qsizetype> counts;
    QObject::connect(&browser, &GitHubRepositoryBrowser::loadedCountChanged,
                     [&] { counts << browser.loadedCount(); });

    load(browser);

    EXPECT_EQ(fullNamesOf(browser.repositories()), (QStringList{"octo/moving", "octo/first", "octo/second"}));
    EXPECT_EQ(counts, (QList<qsizetype>{2, 3}));
    EXPECT_EQ(browser.owners().at(0).repositoryCount, 3);
    EXPECT_FALSE(browser.isCut());
}

TEST_F(GitHubRepositoryBrowserTest, PagingThatWouldNeverEndIsCutShortAndSaysSo)
{
    const struct {
        const char* name;
        std::map<int, ScriptedPage> pages;
        QStringList asked;
        qsizetype listed;
        QString reason;
    } cases[] = {
        {"a loop of Link headers",
         {{1, {numberedRepositories(1, 2), 2}}, {2, {numberedRepositories(3, 4), 3}}, {3, {numberedRepositories(5, 6), 2}}},
         {"", "2", "3"}, 6, "repeated_page"},
        {"a page naming itself next",
         {{1, {numberedRepositories(1, 2), 2}}, {2, {numberedRepositories(3, 4), 2}}},
         {"", "2"}, 4, "repeated_page"},
        {"a page of repositories already seen",
         {{1, {numberedRepositories(1, 2), 2}}, {2, {numberedRepositories(1, 2), 3}}, {3, {numberedRepositories(3, 4)}}},
         {"", "2"}, 2, "no_new_repositories"},
        {"an empty page that names a next one",
         {{1, {{}, 2}}, {2, {numberedRepositories(1, 2)}}},
         {""}, 0, "no_new_repositories"},
        {"a next page off GitHub's API host",
         {{1, ScriptedPage::leadingElsewhere(numberedRepositories(1, 2), 2)}, {2, {numberedRepositories(3, 4)}}},
         {""}, 2, "refused_page"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        pages = entry.pages;
        gitHub.server->clearRequests();
        logger->clear();
        GitHubRepositoryBrowser cut;

        load(cut);

        EXPECT_EQ(askedPages(), entry.asked);
        EXPECT_EQ(qsizetype(cut.repositories().size()), entry.listed);
        EXPECT_TRUE(cut.hasLoaded());
        EXPECT_TRUE(cut.isCut());
        EXPECT_FALSE(cut.isCutAtPageLimit()) << "the owners page's sentence is for the page limit only";
        EXPECT_EQ(cut.failure(), std::nullopt);
        const auto logged = logger->eventsWithAction(QStringLiteral("load_github_repositories"));
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::warning);
        EXPECT_EQ(logged[0].field(QStringLiteral("reason")), entry.reason);
    }
    EXPECT_EQ(loadedReports().size(), qsizetype(std::size(cases))) << "a cut list still counts as loaded";
}

TEST_F(GitHubRepositoryBrowserTest, PagingStopsAfterAHundredPages)
{
    for (int number = 1; number <= 101; ++number)
        pages[number] = {numberedRepositories(number, number), number + 1};

    load(browser);

    EXPECT_EQ(askedPages().size(), 100);
    EXPECT_EQ(browser.repositories().size(), 100u);
    EXPECT_TRUE(browser.isCut());
    EXPECT_TRUE(browser.isCutAtPageLimit());
    EXPECT_EQ(propertiesOf(loadedReports()).value("page_count").toInt(), 100);
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("load_github_repositories"))[0].field(QStringLiteral("reason")),
              "page_limit");

    pages[100].next.reset();
    load(browser);
    EXPECT_FALSE(browser.isCut()) << "a hundredth page that is GitHub's last ends the list whole";
    EXPECT_FALSE(browser.isCutAtPageLimit());
    EXPECT_EQ(browser.repositories().size(), 100u);
}

TEST_F(GitHubRepositoryBrowserTest, EachFailureShowsItsSentenceKeepsTheListAndIsReported)
{
    const struct {
        const char* name;
        ScriptedPage secondPage;
        QString message;
        bool needsSignIn;
        QVariantMap report;
    } cases[] = {
        {"an unexpected status", ScriptedPage::answering(502), "GitHub answered with an error (502). Try again.", false,
         {{"reason", "http_error"}, {"status", 502}}},
        {"the rate limit", ScriptedPage::answering(429), "GitHub's rate limit is used up. Try again in a few minutes.", false,
         {{"reason", "rate_limited"}}},
        {"an unreadable list", ScriptedPage::answeringBody("[{\"id\":1}]"), "GitHub sent a response that could not be read.",
         false, {{"reason", "unreadable_response"}}},
        {"a refused sign-in", ScriptedPage::answering(401), "GitHub no longer accepts this sign-in. It may have been revoked on github.com.",
         true, {{"reason", "sign_in_rejected"}}},
    };
    pages[1] = {numberedRepositories(1, 3), 2};
    pages[2] = {numberedRepositories(4, 5)};
    load(browser);
    ASSERT_EQ(browser.repositories().size(), 5u);
    pages[1].repositories = numberedRepositories(11, 13);

    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        pages[2] = entry.secondPage;
        const qsizetype reported = failureReports().size();

        load(browser);

        ASSERT_TRUE(browser.failure());
        EXPECT_EQ(browser.failure()->message, entry.message);
        EXPECT_EQ(browser.failure()->needsSignIn, entry.needsSignIn);
        EXPECT_EQ(fullNamesOf(browser.repositories()).first(), "octo/repo-1") << "the list from before stays";
        EXPECT_EQ(browser.repositories().size(), 5u);
        EXPECT_TRUE(browser.hasLoaded());
        EXPECT_EQ(browser.loadedCount(), 3) << "what the failed load had received";
        ASSERT_EQ(failureReports().size(), reported + 1);
        QVariantMap report = failureReports().last().properties;
        EXPECT_EQ(report.take("page_count").toInt(), 1);
        EXPECT_GE(report.take("latency_ms").toLongLong(), 0);
        EXPECT_EQ(report, entry.report);
        EXPECT_EQ(report.value("status").typeId(), entry.report.value("status").typeId());
    }
    EXPECT_EQ(loadedReports().size(), 1);
}

TEST_F(GitHubRepositoryBrowserTest, ALostConnectionIsANetworkFailure)
{
    pages[1] = ScriptedPage::dropping();

    load(browser);

    ASSERT_TRUE(browser.failure());
    EXPECT_FALSE(browser.failure()->needsSignIn);
    EXPECT_FALSE(browser.failure()->message.isEmpty());
    EXPECT_FALSE(browser.hasLoaded());
    QVariantMap report = propertiesOf(failureReports());
    EXPECT_EQ(report.value("reason"), "network");
    EXPECT_EQ(report.value("page_count").toInt(), 0);
    EXPECT_FALSE(report.value("error").toString().isEmpty());
}

TEST_F(GitHubRepositoryBrowserTest, A401MarksTheSignInExpired)
{
    pages[1] = ScriptedPage::answering(401);
    vosk::GitHubSignInState& state = vosk::GitHubSignInState::shared();
    ASSERT_FALSE(state.isExpired());

    load(browser);

    EXPECT_TRUE(browser.failure()->needsSignIn);
    EXPECT_TRUE(state.isExpired());
    EXPECT_TRUE(state.foundRejected());
    EXPECT_EQ(state.lastChecked(), gitHub.now);
    EXPECT_EQ(propertiesOf(failureReports()).value("page_count").toInt(), 0);
}

TEST_F(GitHubRepositoryBrowserTest, SignedOutAsksNothingAndASignInThroughTheFakeThenLoads)
{
    gitHub.signOut();
    pages[1] = {numberedRepositories(1, 2)};

    browser.loadIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return !browser.isLoading(); }));

    ASSERT_TRUE(browser.failure());
    EXPECT_EQ(browser.failure()->message, u"Sign in with GitHub to see your repositories.");
    EXPECT_TRUE(browser.failure()->needsSignIn);
    EXPECT_FALSE(vosk::GitHubSignInState::shared().isExpired()) << "nobody is signed in to be refused";
    EXPECT_TRUE(askedPages().isEmpty());
    QVariantMap report = propertiesOf(failureReports());
    EXPECT_EQ(report.value("reason"), "signed_out");
    EXPECT_EQ(report.value("page_count").toInt(), 0);

    browser.loadIfNeeded();
    EXPECT_FALSE(browser.isLoading()) << "after a failure only a refresh loads";
    EXPECT_TRUE(askedPages().isEmpty());

    gitHub.signIn(SignedInGitHub::octo);
    QCoro::Task<> refreshing = browser.refresh();
    EXPECT_EQ(browser.failure(), std::nullopt) << "cleared as the new load starts";
    runTask(std::move(refreshing));
    EXPECT_EQ(browser.repositories().size(), 2u);
    EXPECT_EQ(gitHub.server->requests().last().header("authorization"), "Bearer gho_browser_token");
}

TEST_F(GitHubRepositoryBrowserTest, RefreshesDuringALoadJoinIt)
{
    pages[1] = {numberedRepositories(1, 2), 2};
    pages[2] = {numberedRepositories(3, 4)};
    pages[2].held = true;
    bool firstEnded = false;
    bool secondEnded = false;
    auto waitFor = [&browser = browser](bool* ended) -> QCoro::Task<> {
        co_await browser.refresh();
        *ended = true;
    };
    QCoro::Task<> first = waitFor(&firstEnded);
    QCoro::Task<> second = waitFor(&secondEnded);
    browser.loadIfNeeded();

    release(2);
    runTask(std::move(first));
    runTask(std::move(second));

    EXPECT_TRUE(firstEnded);
    EXPECT_TRUE(secondEnded);
    EXPECT_EQ(askedPages(), (QStringList{"", "2"})) << "one sequence of requests";
    EXPECT_EQ(browser.repositories().size(), 4u);
    EXPECT_EQ(loadedReports().size(), 1);
}

TEST_F(GitHubRepositoryBrowserTest, ABrowserDiscardedDuringALoadEndsItsLoadAndItsWaiters)
{
    pages[1] = {numberedRepositories(1, 2)};
    pages[1].held = true;
    auto discarded = std::make_unique<GitHubRepositoryBrowser>();
    QCoro::Task<> waiting = discarded->refresh();
    ASSERT_TRUE(waitUntil([&] { return heldAnswers.count(1) == 1; }));

    discarded.reset();
    runTask(std::move(waiting));
    release(1);
    SignedInGitHub::settle();

    EXPECT_TRUE(loadedReports().isEmpty());
    EXPECT_TRUE(failureReports().isEmpty());
}

TEST_F(GitHubRepositoryBrowserTest, OwnersComeInKindsSortedByLoginOncePerLoad)
{
    Json alphaFirst = repositoryJson("Alpha/tool", 3, "Organization");
    alphaFirst["owner"]["avatar_url"] = "https://avatars.example/alpha-first";
    Json alphaSecond = repositoryJson("Alpha/site", 6, "Organization");
    alphaSecond["owner"]["avatar_url"] = "https://avatars.example/alpha-second";
    pages[1] = {{repositoryJson("aaron/dots", 1), repositoryJson("beta/lib", 2, "Organization"), alphaFirst,
                 repositoryJson("octo/own", 4), repositoryJson("zed/x", 5, "organization"), alphaSecond,
                 repositoryJson("octo/other", 7)}};

    load(browser);

    using Kind = GitHubOwnerSummary::Kind;
    const std::vector<GitHubOwnerSummary> expected{
        {"octo", std::nullopt, Kind::viewer, 2},
        {"Alpha", QUrl("https://avatars.example/alpha-first"), Kind::organization, 2},
        {"beta", std::nullopt, Kind::organization, 1},
        {"aaron", std::nullopt, Kind::user, 1},
        {"zed", std::nullopt, Kind::user, 1},
    };
    EXPECT_EQ(browser.owners(), expected) << "the viewer's login differs from \"Octo\" only in case";
    EXPECT_EQ(fullNamesOf(browser.repositoriesOwnedBy("Alpha")), (QStringList{"Alpha/tool", "Alpha/site"}));
    EXPECT_TRUE(browser.repositoriesOwnedBy("alpha").empty());
    const QVariantMap loaded = propertiesOf(loadedReports());
    EXPECT_EQ(loaded.value("owner_count").toLongLong(), 5);
    EXPECT_EQ(loaded.value("organization_count").toLongLong(), 2);

    gitHub.signOut();
    EXPECT_EQ(browser.owners(), expected) << "worked out once per load, not on each look";

    gitHub.gitHubSignIn->setToken(QStringLiteral("gho_browser_token"));
    QSignalSpy changes(&browser, &GitHubRepositoryBrowser::repositoriesChanged);
    load(browser);
    const std::vector<GitHubOwnerSummary> withoutViewer{
        {"Alpha", QUrl("https://avatars.example/alpha-first"), Kind::organization, 2},
        {"beta", std::nullopt, Kind::organization, 1},
        {"aaron", std::nullopt, Kind::user, 1},
        {"octo", std::nullopt, Kind::user, 2},
        {"zed", std::nullopt, Kind::user, 1},
    };
    EXPECT_EQ(browser.owners(), withoutViewer) << "with no account stored, nobody is the viewer";
    EXPECT_EQ(changes.count(), 1);
}
