/*
 * Checks one owner's repository list against a fake GitHub server, and the texts of a single row
 * without any view. The fixture loads the shared browser once from the server, and the view
 * filters that browser's repositories by owner and then by the search field. The tests read the
 * result back from the view's model. The server answers from a list the fixture holds, so a test
 * changes the list and refreshes to see the new state arrive.
 */
#include "Screens/Repositories/GitHubOwnerRepositoriesView.h"

#include "Core/Repositories/GitHubRepositoryJson.h"
#include "Core/Repositories/SharedGitHubBrowser.h"
#include "Core/Repositories/SignedInGitHub.h"
#include "Screens/Repositories/GitHubRepositoryListModel.h"
#include "Screens/Repositories/GitHubRepositoryRowText.h"

#include "RunTask.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using repositorytesting::listOf;
using repositorytesting::repositoryJson;
using testsupport::runTask;
using testsupport::waitUntil;
using vosk::GitHubOwnerRepositoriesView;
using vosk::GitHubRepository;
using vosk::GitHubRepositoryRowText;

namespace {

duzudevi::Json described(duzudevi::Json repository, const char* description, std::vector<std::string> topics = {})
{
    repository["description"] = description;
    repository["topics"] = topics;
    return repository;
}

class GitHubOwnerRepositoriesViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler reads the list when a request comes in, not now, so repositories added later
        // appear in the next load.
        gitHub.server->route("GET", QStringLiteral("/user/repos"),
                             [this](const testsupport::HttpRequest&,
                                    std::shared_ptr<testsupport::HttpResponder> responder) {
                                 responder->respondJson(200, listOf(repositories));
                             });
        runTask(shared.browser()->refresh());
        ASSERT_TRUE(shared.browser()->hasLoaded());
    }

    // Reads the names from the model in row order, so a comparison checks both the filter and the
    // order.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            names << view.model()->repositoryAt(row).name;
        return names;
    }

    repositorytesting::SignedInGitHub gitHub;
    std::vector<duzudevi::Json> repositories{
        described(repositoryJson(QStringLiteral("octo/beta"), 1), "A chess engine", {"games"}),
        repositoryJson(QStringLiteral("Octo/shadow"), 2),
        described(repositoryJson(QStringLiteral("octo/alpha"), 3), "Dotfiles", {"config", "linux"}),
        repositoryJson(QStringLiteral("other/gamma"), 4),
    };
    // Declared before the view, which keeps using it: members are destroyed in reverse order, so
    // the view goes first.
    vosk::SharedGitHubBrowser shared;
    GitHubOwnerRepositoriesView view{&shared, QStringLiteral("octo")};
};

GitHubRepository repositoryWith(qint64 stars, std::optional<QString> summary, std::optional<QDateTime> pushedAt,
                                std::optional<QDateTime> updatedAt)
{
    GitHubRepository repository;
    repository.name = QStringLiteral("tools");
    repository.stargazersCount = stars;
    repository.summary = std::move(summary);
    repository.pushedAt = std::move(pushedAt);
    repository.updatedAt = std::move(updatedAt);
    return repository;
}

} // namespace

TEST_F(GitHubOwnerRepositoriesViewTest, ShowsOnlyTheExactOwnersRepositoriesInTheBrowsersOrder)
{
    EXPECT_EQ(shownNames(), (QStringList{"beta", "alpha"})) << "\"Octo\" differs in case and is another owner";
    EXPECT_EQ(view.searchField()->placeholderText(), "Search octo");
    EXPECT_EQ(view.noResults(), nullptr);
}

TEST_F(GitHubOwnerRepositoriesViewTest, SearchKeepsTheMatchesInOrderAndSaysWhenNothingIsLeft)
{
    // "linux" is found in a topic and "CHESS" in a description whatever its case. "octo" is in
    // neither short name, so the search looks beyond the name. "gamma" is loaded but belongs to
    // another owner, so it finds nothing.
    const struct {
        const char* query;
        QStringList names;
        bool saysNoResults;
    } cases[] = {
        {"", {"beta", "alpha"}, false},
        {"   ", {"beta", "alpha"}, false},
        {"linux", {"alpha"}, false},
        {"CHESS", {"beta"}, false},
        {"octo", {"beta", "alpha"}, false},
        {"gamma", {}, true},
    };
    for (const auto& entry : cases) {
        view.searchField()->setText(QString::fromUtf8(entry.query));
        EXPECT_EQ(shownNames(), entry.names) << entry.query;
        EXPECT_EQ(view.noResults() != nullptr, entry.saysNoResults) << entry.query;
    }
    // Relies on the loop ending with "gamma" still in the search field.
    ASSERT_NE(view.noResults(), nullptr);
    EXPECT_EQ(view.noResults()->titleLabel()->text(), "No Results for “gamma”");
}

TEST_F(GitHubOwnerRepositoriesViewTest, ChoosingARowAsksTheHostToOpenThatRepository)
{
    view.resize(400, 500);
    view.show();
    // The list needs a laid-out window before its row has a rectangle that can be clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy chosen(&view, &GitHubOwnerRepositoriesView::repositoryChosen);

    const QRect second = view.list()->visualRect(view.model()->index(1));
    // visualRect() gives viewport coordinates, and an item view takes its mouse events there, so
    // the click goes to the viewport.
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, second.center());

    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].value<GitHubRepository>().fullName, "octo/alpha");
}

TEST_F(GitHubOwnerRepositoriesViewTest, RefreshStaysBusyUntilTheLoadEndsAndShowsTheNewList)
{
    repositories.push_back(repositoryJson(QStringLiteral("octo/delta"), 5));
    view.refresh();
    // The second call comes while the first load runs and must not start another. The two requests
    // counted below are the one from SetUp and one for both calls.
    view.refresh();
    EXPECT_TRUE(view.isRefreshing());

    ASSERT_TRUE(waitUntil([&] { return !view.isRefreshing(); }));
    EXPECT_EQ(shownNames(), (QStringList{"beta", "alpha", "delta"}));
    EXPECT_EQ(gitHub.server->requests("GET", QStringLiteral("/user/repos")).size(), 2) << "one load per refresh";

    shared.replace();
    EXPECT_TRUE(shownNames().isEmpty()) << "after signing out the list follows the new, empty browser";
}

TEST(GitHubRepositoryRowTextTest, MarksOnlyWhatTheRecordHas)
{
    // A fixed present keeps "2 days ago" the same whenever the test runs.
    const duzudevi::Date now = duzudevi::Date::fromSecondsSinceReference(800'000'000);
    const QDateTime twoDaysAgo = now.toDateTime().addDays(-2);
    // Zero stars and a blank description give no text at all. The second record has no push date,
    // so its update date is used; the third has both, and the push two days ago wins over the
    // update made now.
    const struct {
        GitHubRepository repository;
        std::optional<QString> stars;
        std::optional<QString> description;
        std::optional<QString> updated;
    } cases[] = {
        {repositoryWith(0, std::nullopt, std::nullopt, std::nullopt), std::nullopt, std::nullopt, std::nullopt},
        {repositoryWith(1, QStringLiteral("  \n "), std::nullopt, twoDaysAgo), QStringLiteral("1"), std::nullopt,
         QStringLiteral("Updated 2 days ago")},
        {repositoryWith(1500, QStringLiteral(" Tools "), twoDaysAgo, now.toDateTime()), QStringLiteral("1.5K"),
         QStringLiteral("Tools"), QStringLiteral("Updated 2 days ago")},
    };
    for (const auto& entry : cases) {
        const GitHubRepositoryRowText text = GitHubRepositoryRowText::of(entry.repository, now);
        EXPECT_EQ(text.stars, entry.stars);
        EXPECT_EQ(text.description, entry.description);
        EXPECT_EQ(text.updated, entry.updated);
    }
}
