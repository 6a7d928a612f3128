// The repository browser over a large GitHub account: 10,000 repositories
// in 100 pages of 100 from the fake GitHub on loopback (HTTPS, as the client
// only speaks to GitHub over TLS), each page decoded, its ids checked and
// the owners grouped once at the end; and the owners alone, grouped and
// sorted from 10,000 repositories of 300 owners. The goal for the owners is
// 10 ms.

#include "Core/Repositories/GitHubOwnerSummary.h"
#include "Core/Repositories/GitHubRepositoryBrowser.h"

#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"

#include "GitHubAuth/GitHubAuth.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrlQuery>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using duzudevi::Json;

// The ids run from 1 to pageCount * pageSize, 10,000 here. The fake server's last page, the check
// after a load and the owners' input all follow these two constants, while the benchmark names
// spell the numbers out and have to be changed by hand.
constexpr int pageCount = 100;
constexpr int pageSize = 100;
// An owner is id % ownerCount, so 10,000 repositories give owners 1 to 100 34 repositories each
// and the other 200 owners 33 each.
constexpr int ownerCount = 300;

QString ownerLogin(int index)
{
    // Indexes divisible by three are organizations. repositoryJson picks the owner's "type" with
    // the same test, so the two must change together.
    return (index % 3 == 0 ? QStringLiteral("Org-") : QStringLiteral("user-")) + QString::number(index);
}

// A repository as GitHub lists it, with the optional fields a real list carries.
Json repositoryJson(qint64 id)
{
    // For example, id 301 gives owner 1, so the repository is "user-1/project-301" of a "User",
    // and it is public because 301 % 4 is 1.
    const int owner = int(id % ownerCount);
    const std::string login = ownerLogin(owner).toStdString();
    const std::string fullName = login + "/project-" + std::to_string(id);
    return Json{{"id", id},
                {"name", "project-" + std::to_string(id)},
                {"full_name", fullName},
                {"owner",
                 {{"login", login},
                  {"avatar_url", "https://avatars.example/u/" + std::to_string(owner)},
                  {"type", owner % 3 == 0 ? "Organization" : "User"}}},
                {"description", "A repository used to measure the browser, number " + std::to_string(id)},
                {"private", id % 4 == 0},
                {"visibility", id % 4 == 0 ? "private" : "public"},
                {"fork", id % 7 == 0},
                {"archived", false},
                {"is_template", false},
                {"html_url", "https://github.com/" + fullName},
                {"clone_url", "https://github.com/" + fullName + ".git"},
                {"homepage", "https://example.com"},
                {"language", "C++"},
                {"stargazers_count", id % 1000},
                {"forks_count", id % 50},
                {"open_issues_count", id % 20},
                {"size", 1024 + id},
                {"default_branch", "main"},
                {"topics", {"qt", "desktop"}},
                {"license", {{"name", "MIT License"}}},
                {"permissions", {{"admin", true}, {"push", true}, {"pull", true}}},
                {"pushed_at", "2026-11-26T19:01:12Z"},
                {"updated_at", "2026-11-26T19:14:43Z"},
                {"created_at", "2020-01-26T19:01:12Z"}};
}

// The pages' bodies, encoded once.
const std::vector<QByteArray>& pageBodies()
{
    // The lambda runs on the first call only; later calls return the same vector, so the server
    // hands out ready bytes instead of encoding a page per request.
    static const std::vector<QByteArray> bodies = [] {
        std::vector<QByteArray> pages;
        for (int page = 0; page < pageCount; ++page) {
            std::vector<Json> repositories;
            // Page 0 holds ids 1 to 100 and page 99 holds 9,901 to 10,000, so no id is 0 and none
            // appears on two pages.
            for (int index = 0; index < pageSize; ++index)
                repositories.push_back(repositoryJson(qint64(page) * pageSize + index + 1));
            pages.push_back(duzudevi::JsonText::compact(Json(repositories)));
        }
        return pages;
    }();
    return bodies;
}

// The fake GitHub serving the pages, a token for the client and the
// signed-in account, for the whole program.
struct LargeAccount {
    LargeAccount()
    {
        // The in-memory backend goes in before the sign-in is remembered, so that anything stored
        // through the keychain from here on stays in this process.
        duzudevi::KeychainManager::shared().setBackend(std::make_shared<testsupport::InMemoryKeychainBackend>());
        // The token text is the same as the one given to signIn below. The account is "user-1",
        // which owns 34 of the listed repositories: ids 1, 301 and so on up to 9,901.
        duzudevi::GitHubAuth::rememberSignIn(QStringLiteral("gho_bench"), {.id = 1, .login = ownerLogin(1), .name = {}});
        duzudevi::GitManager::useGitHubCredentials(signIn);
        signIn->setToken(QStringLiteral("gho_bench"));
        // The handler keeps this to build links from the server's own address, so the object must
        // stay where it was made; the unique_ptr in the slot sees to that.
        server->route("GET", QStringLiteral("/user/repos"),
                      [this](const testsupport::HttpRequest& request, std::shared_ptr<testsupport::HttpResponder> responder) {
                          // A request without a page number reads as 0 and is raised to 1, the
                          // first page. Page 1 then links to page 2, and page 100 carries no link,
                          // which ends the list for a client that follows the links.
                          const int page = qMax(1, request.query.queryItemValue(QStringLiteral("page")).toInt());
                          const testsupport::HttpResponder::Headers link =
                              page < pageCount ? testsupport::FakeGitHubServer::nextPageLink(server->url(
                                                     QStringLiteral("/user/repos?page=") + QString::number(page + 1)))
                                               : testsupport::HttpResponder::Headers();
                          // Pages count from 1 in the query but from 0 in the vector.
                          responder->respondJson(200, pageBodies()[std::size_t(page - 1)], link);
                      });
    }

    // Members are made in this order before the constructor's body runs, and destroyed in reverse:
    // api needs a started server, and goes before the server it refers to.
    std::shared_ptr<testsupport::FakeGitHubSignIn> signIn = std::make_shared<testsupport::FakeGitHubSignIn>();
    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    testsupport::ScopedGitHubAPI api{*server};
};

// Made on first use, and ended in main while the application still runs.
std::unique_ptr<LargeAccount>& largeAccountSlot()
{
    static std::unique_ptr<LargeAccount> slot;
    return slot;
}

// Both loading benchmarks share this one account, whichever runs first. After main has emptied the
// slot, another call would build a new account.
LargeAccount& largeAccount()
{
    std::unique_ptr<LargeAccount>& slot = largeAccountSlot();
    if (!slot)
        slot = std::make_unique<LargeAccount>();
    return *slot;
}

void BM_LoadTenThousandRepositoriesInAHundredPages(benchmark::State& state)
{
    // Fetched before the loop, so that starting the server is not timed.
    LargeAccount& account = largeAccount();
    qsizetype loaded = 0;
    for (auto _ : state) {
        // A new browser for each iteration, so that no load starts with repositories from the one
        // before.
        vosk::GitHubRepositoryBrowser browser;
        testsupport::runTask(browser.refresh());
        loaded = qsizetype(browser.repositories().size());
        account.server->clearRequests();
    }
    // Only the last iteration's count is checked, since each one overwrites it. A load that ended
    // early would otherwise look fast.
    if (loaded != qsizetype(pageCount) * pageSize)
        state.SkipWithError("the browser did not load every repository");
    state.counters["repositories"] = double(loaded);
}
// Wall-clock time, because a load spends part of its time waiting for responses, which the
// thread's CPU time would leave out.
BENCHMARK(BM_LoadTenThousandRepositoriesInAHundredPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// From the start of a load to the first page counted, when a list could
// show its first rows; the rest of the load runs outside the clock.
void BM_FirstPageOfTheLoad(benchmark::State& state)
{
    largeAccount();
    for (auto _ : state) {
        vosk::GitHubRepositoryBrowser browser;
        QEventLoop untilFirstPage;
        QObject::connect(&browser, &vosk::GitHubRepositoryBrowser::loadedCountChanged, &untilFirstPage,
                         [&browser, &untilFirstPage] {
                             // Smaller counts, such as a reset to 0, do not end the wait. Later
                             // pages may signal again, when there is no longer a running loop to
                             // stop.
                             if (browser.loadedCount() >= pageSize)
                                 untilFirstPage.quit();
                         });
        const auto started = std::chrono::steady_clock::now();
        QCoro::Task<> loading = browser.refresh();
        untilFirstPage.exec();
        // With UseManualTime the reported time is the one set here, so the pages that load
        // afterwards do not count.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        // The load is finished before the iteration ends, because the browser it works on is a
        // local object that is destroyed there.
        testsupport::runTask(std::move(loading));
    }
}
BENCHMARK(BM_FirstPageOfTheLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_OwnersOfTenThousandRepositories(benchmark::State& state)
{
    std::vector<vosk::GitHubRepository> repositories;
    for (qint64 id = 1; id <= qint64(pageCount) * pageSize; ++id) {
        // Decoded from the same JSON the server sends, but before the loop and without a server,
        // so only the grouping and sorting are timed.
        const Json json = repositoryJson(id);
        repositories.push_back(duzudevi::decodeJson<vosk::GitHubRepository>(json));
    }
    const std::optional<QString> viewer = ownerLogin(1);
    std::size_t owners = 0;
    for (auto _ : state) {
        owners = vosk::GitHubOwnerSummary::ownersOf(repositories, viewer).size();
        benchmark::DoNotOptimize(owners);
    }
    state.counters["owners"] = double(owners);
}
BENCHMARK(BM_OwnersOfTenThousandRepositories)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Created before the benchmarks run, since the loads wait on Qt event loops, and it outlives
    // them all.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Left to itself, the static slot would be destroyed after main returns, when the application
    // is already gone. If a filter ran no loading benchmark, the slot is empty and this does
    // nothing.
    largeAccountSlot().reset();
    benchmark::Shutdown();
    return 0;
}
