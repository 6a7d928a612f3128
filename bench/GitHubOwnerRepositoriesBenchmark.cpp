// One owner's repository list over 10,000 repositories, loaded in 100 pages
// of 100 from the fake GitHub on loopback (HTTPS), shown 700 pixels tall.
//
// - `FirstRowsAfterTheLoad`: from the last page counted to the list's first
//   painted rows, in a page that is already on screen. (The browser hands
//   over its list only once the load is whole.)
// - `ScrollFrame`: one frame of scrolling: the list moved by a third of its
//   height and painted. The goal is under 16 ms a frame.

#include "Core/Repositories/GitHubRepositoryBrowser.h"
#include "Core/Repositories/SharedGitHubBrowser.h"
#include "Screens/Repositories/GitHubOwnerRepositoriesView.h"
#include "Screens/Repositories/GitHubRepositoryListModel.h"

#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "WidgetBenchmark.h"

#include "Git/GitManagerIdentity.h"
#include "GitHubAuth/GitHubAuth.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"

#include <benchmark/benchmark.h>

#include <QListView>
#include <QScrollBar>

#include <chrono>
#include <memory>

namespace {

using duzudevi::Json;
using Clock = std::chrono::steady_clock;

// The route serves pages of this fixed size whatever the request asks for, and the load benchmark
// recognises the last page by the product of both counts, 10000.
constexpr int pageCount = 100;
constexpr int pageSize = 100;
constexpr int listHeight = 700;
// Has to match the owner login written into each repository's JSON.
const QString owner = QStringLiteral("octo");

Json repositoryJson(qint64 id)
{
    const std::string fullName = "octo/project-" + std::to_string(id);
    Json repository{{"id", id},
                    {"name", "project-" + std::to_string(id)},
                    {"full_name", fullName},
                    {"owner", {{"login", "octo"}, {"type", "User"}}},
                    {"private", id % 4 == 0},
                    {"fork", id % 7 == 0},
                    {"archived", id % 11 == 0},
                    {"html_url", "https://github.com/" + fullName},
                    {"clone_url", "https://github.com/" + fullName + ".git"},
                    {"language", "C++"},
                    {"stargazers_count", id * 7 % 5000},
                    {"forks_count", id % 50},
                    {"open_issues_count", id % 20},
                    {"size", 1024 + id},
                    {"topics", {"qt", "desktop"}},
                    {"pushed_at", "2026-11-26T19:01:12Z"}};
    // Every other row has a description, so rows of both heights scroll by.
    if (id % 2 == 0)
        repository["description"] = "A repository used to measure the list, number " + std::to_string(id)
            + ", with a description long enough to wrap onto its second line in a list of this width";
    return repository;
}

// Built once, on the first page request, and reused by later loads. In both benchmarks that falls
// outside the timed part.
const std::vector<QByteArray>& pageBodies()
{
    static const std::vector<QByteArray> bodies = [] {
        std::vector<QByteArray> pages;
        for (int page = 0; page < pageCount; ++page) {
            std::vector<Json> repositories;
            // Ids run on across pages without a gap or repeat: page 0 holds 1 to 100, page 99
            // holds 9901 to 10000.
            for (int index = 0; index < pageSize; ++index)
                repositories.push_back(repositoryJson(qint64(page) * pageSize + index + 1));
            pages.push_back(duzudevi::JsonText::compact(Json(repositories)));
        }
        return pages;
    }();
    return bodies;
}

// The fake GitHub serving the pages and a signed-in account.
struct OneLargeOwner {
    OneLargeOwner()
    {
        // The memory backend goes in first, so whatever the sign-in stores through the shared
        // keychain stays in this process.
        duzudevi::KeychainManager::shared().setBackend(std::make_shared<testsupport::InMemoryKeychainBackend>());
        duzudevi::GitHubAuth::rememberSignIn(QStringLiteral("gho_bench"), {.id = 1, .login = owner, .name = {}});
        duzudevi::GitManager::useGitHubCredentials(signIn);
        signIn->setToken(QStringLiteral("gho_bench"));
        server->route("GET", QStringLiteral("/user/repos"),
                      [this](const testsupport::HttpRequest& request,
                             std::shared_ptr<testsupport::HttpResponder> responder) {
                          // Pages count from one, and a request without a page number reads as 0
                          // and is raised to 1. Page 1 links to page 2, while page 100 carries no
                          // link, which ends the chain.
                          const int page = qMax(1, request.query.queryItemValue(QStringLiteral("page")).toInt());
                          const testsupport::HttpResponder::Headers link =
                              page < pageCount ? testsupport::FakeGitHubServer::nextPageLink(server->url(
                                                     QStringLiteral("/user/repos?page=") + QString::number(page + 1)))
                                               : testsupport::HttpResponder::Headers();
                          responder->respondJson(200, pageBodies()[std::size_t(page - 1)], link);
                      });
    }

    // The members are ready before the constructor's body adds the route. The API override refers
    // to the server, so it is declared after it and destroyed before it.
    std::shared_ptr<testsupport::FakeGitHubSignIn> signIn = std::make_shared<testsupport::FakeGitHubSignIn>();
    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    testsupport::ScopedGitHubAPI api{*server};
};

// Held in a slot that main can empty, because a plain static object would be destroyed only after
// main had returned and the application was gone.
std::unique_ptr<OneLargeOwner>& accountSlot()
{
    static std::unique_ptr<OneLargeOwner> slot;
    return slot;
}

// Started by the first benchmark that needs it and then shared, so a run filtered to other
// benchmarks starts no server. The reference holds until main empties the slot.
OneLargeOwner& account()
{
    if (!accountSlot())
        accountSlot() = std::make_unique<OneLargeOwner>();
    return *accountSlot();
}

// A list view paints its rows on its viewport, a separate child widget, so that is the widget to
// watch for.
bool isListViewport(const QWidget& widget, const vosk::GitHubOwnerRepositoriesView& view)
{
    return &widget == view.list()->viewport();
}

void BM_FirstRowsAfterTheLoad(benchmark::State& state)
{
    account();
    int rows = 0;
    for (auto _ : state) {
        // A new browser in each iteration makes the load start from nothing. It is declared before
        // the view, which keeps a pointer to it and so has to go first.
        vosk::SharedGitHubBrowser shared;
        vosk::GitHubOwnerRepositoriesView view(&shared, owner);
        view.resize(420, listHeight);
        view.show();
        // Waits for the still empty list to be painted, which keeps the cost of first showing the
        // page out of the measured time.
        widgetbench::runUntilPainted([&](const QWidget& widget) { return isListViewport(widget, view); },
                                     std::chrono::seconds(10));
        // The last page counted: the browser then completes the load and the list takes it.
        Clock::time_point announced;
        vosk::GitHubRepositoryBrowser* browser = shared.browser();
        // Connected before the load is requested below, so the timestamp is in place when the
        // count reaches 10000.
        QObject::connect(browser, &vosk::GitHubRepositoryBrowser::loadedCountChanged, [&announced, browser] {
            if (browser->loadedCount() == qsizetype(pageCount) * pageSize)
                announced = Clock::now();
        });
        browser->loadIfNeeded();
        // A viewport paint alone is not enough, since the list may repaint while it is still
        // empty; the model has to hold rows as well.
        const bool painted = widgetbench::runUntilPainted(
            [&](const QWidget& widget) { return isListViewport(widget, view) && view.model()->rowCount() > 0; },
            std::chrono::seconds(60));
        const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - announced).count();
        if (!painted)
            state.SkipWithError("the list was never painted with its rows");
        state.SetIterationTime(milliseconds / 1000.0);
        // Copied out because the view ends with the iteration, while the counter is set after the
        // loop.
        rows = view.model()->rowCount();
    }
    state.counters["rows"] = rows;
}
// Each iteration loads all 100 pages but reports only the short end of that work. With a fixed
// count, the library does not keep repeating long loads to gather enough reported time.
BENCHMARK(BM_FirstRowsAfterTheLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ScrollFrame(benchmark::State& state)
{
    account();
    vosk::SharedGitHubBrowser shared;
    // The load runs to its end before the view exists, so no page arrives during the measured
    // frames.
    testsupport::runTask(shared.browser()->refresh());
    vosk::GitHubOwnerRepositoriesView view(&shared, owner);
    view.resize(420, listHeight);
    view.show();
    widgetbench::runUntilPainted([&](const QWidget& widget) { return isListViewport(widget, view); },
                                 std::chrono::seconds(10));
    QScrollBar* bar = view.list()->verticalScrollBar();
    const int step = listHeight / 3;
    double longest = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // Jumps back to the top when the next step would reach the end; otherwise the bar would
        // stop at its maximum and later frames would move nothing. With a step of 233 and a
        // maximum of 1000, the positions are 233, 466, 699, 932, then 0.
        bar->setValue(bar->value() + step >= bar->maximum() ? 0 : bar->value() + step);
        // repaint paints before it returns, whereas update would only queue the work and leave it
        // outside the clock.
        view.list()->viewport()->repaint();
        const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The average hides a single slow frame, so the worst one is reported beside it.
        longest = std::max(longest, milliseconds);
        state.SetIterationTime(milliseconds / 1000.0);
    }
    state.counters["rows"] = view.model()->rowCount();
    state.counters["longestFrame_ms"] = longest;
}
// A fixed count keeps the longest frame comparable between runs, as it is taken over the same
// number of steps.
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application is constructed, so this has to come
    // first. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fake server ends while the application still runs.
    accountSlot().reset();
    return 0;
}
