/*
 * Checks the repository page by building it from a hand-made record and reading its labels and
 * buttons back, alongside the text functions behind it. Links that are opened end in the fixture's
 * list instead of a browser, and copies go to the application's clipboard, which outlives a view
 * and so is cleared between checks. The clone test works with real folders, since the name a clone
 * gets depends on what the chosen folder already holds. Marks, lock, topics and the website button
 * are expected to be null, not hidden, when the record lacks them.
 */
#include "Screens/Repositories/GitHubRepositoryDetailView.h"

#include "Screens/Repositories/GitHubRepositoryDetailText.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

using vosk::GitHubRepository;
using vosk::GitHubRepositoryDetailView;
namespace DetailText = vosk::GitHubRepositoryDetailText;

namespace {

// Flags, counts and optional fields keep their defaults, so a test sets just what it checks; only
// the page address varies.
GitHubRepository repositoryAt(const QString& page)
{
    GitHubRepository repository;
    repository.id = 42;
    repository.name = QStringLiteral("tools");
    repository.fullName = QStringLiteral("octo/tools");
    repository.htmlURL = QUrl(page);
    repository.cloneURL = QStringLiteral("https://github.com/octo/tools.git");
    return repository;
}

class GitHubRepositoryDetailViewTest : public ::testing::Test {
protected:
    // The opener appends through this, so a view holding it must go before the fixture does; the
    // views here are locals of the test bodies.
    vosk::SystemLinkOpener recordingOpener()
    {
        return vosk::SystemLinkOpener([this](const QUrl& link) { opened.append(link); });
    }

    QList<QUrl> opened;
};

} // namespace

TEST_F(GitHubRepositoryDetailViewTest, TheRepositoryPageOpensOnlyOnGitHubOverHttpsAndIsOtherwiseOnlyCopied)
{
    // The second to fourth entries each miss a condition for opening: the scheme is not https, the
    // host is not github.com, or both.
    const struct {
        const char* page;
        bool opens;
    } cases[] = {
        {"https://github.com/octo/tools", true},
        {"http://github.com/octo/tools", false},
        {"https://evil.example/octo/tools", false},
        {"file:///home/octo/tools", false},
    };
    for (const auto& entry : cases) {
        opened.clear();
        QApplication::clipboard()->clear();
        GitHubRepositoryDetailView view(repositoryAt(QString::fromUtf8(entry.page)), recordingOpener());

        view.pageButton()->click();

        const QUrl page(QString::fromUtf8(entry.page));
        EXPECT_EQ(opened, entry.opens ? QList<QUrl>{page} : QList<QUrl>{}) << entry.page;
        EXPECT_EQ(view.pageButton()->accessibleName(), entry.opens ? "View on GitHub" : "Copy Link") << entry.page;
        EXPECT_EQ(QApplication::clipboard()->text(), entry.opens ? QString() : page.toString()) << entry.page;
        EXPECT_EQ(view.copyLinkAction()->text(), "Copy Link") << "copying is always offered";
        // The press above may have copied the link already; without clearing, the next check could
        // pass on that old text.
        QApplication::clipboard()->clear();
        view.copyLinkAction()->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), page.toString());
    }
}

TEST_F(GitHubRepositoryDetailViewTest, TheRenamingNoteNamesTheFreeNameOnlyWhereItDiffers)
{
    EXPECT_EQ(DetailText::renamingNote(QStringLiteral("tools"), QStringLiteral("tools")), std::nullopt);
    EXPECT_EQ(DetailText::renamingNote(QStringLiteral("tools"), QStringLiteral("tools 2")),
              QStringLiteral("A project named \u201Ctools\u201D already exists, so this clones into \u201Ctools 2\u201D."));
}

TEST_F(GitHubRepositoryDetailViewTest, TheNoteFollowsTheChosenFolderAndCloneWaitsForOne)
{
    vosk::tests::ScopedProjectsEnvironment environment;
    const QString taken = environment.temp.makeFolder(QStringLiteral("Taken"));
    const QString free = environment.temp.makeFolder(QStringLiteral("Free"));
    // A name taken in another case.
    environment.temp.makeFolder(QStringLiteral("Taken/Tools"));
    // Declared before the view because the view's callback holds a reference to it, and locals are
    // destroyed in reverse order.
    std::optional<QString> chosen;
    GitHubRepositoryDetailView view(repositoryAt(QStringLiteral("https://github.com/octo/tools")), recordingOpener());
    EXPECT_FALSE(view.cloneButton()->isEnabled()) << "no folder row yet";
    QSignalSpy cloning(&view, &GitHubRepositoryDetailView::cloningChanged);
    // Called directly, past the disabled button, so clone() has to refuse on its own when there is
    // no folder.
    view.clone();
    EXPECT_TRUE(cloning.isEmpty());

    auto* row = new QWidget;
    // The callback reads chosen at the moment it is called, so later assignments reach the view
    // without a new destination, once locationChanged() makes it look again.
    view.setCloneDestination({row, [&chosen] { return chosen; }, {}, nullptr});
    EXPECT_EQ(view.locationRow(), row);
    EXPECT_FALSE(view.cloneButton()->isEnabled()) << "no folder chosen";
    view.clone();
    EXPECT_TRUE(cloning.isEmpty());

    // This folder holds Tools while the repository is called tools, so the match has to ignore
    // case, and the clone would become tools 2.
    chosen = taken;
    view.locationChanged();
    EXPECT_TRUE(view.cloneButton()->isEnabled());
    EXPECT_FALSE(view.renamingNoteLabel()->isHidden());
    EXPECT_EQ(view.renamingNoteLabel()->text(),
              QStringLiteral("A project named \u201Ctools\u201D already exists, so this clones into \u201Ctools 2\u201D."));
    chosen = free;
    view.locationChanged();
    EXPECT_TRUE(view.renamingNoteLabel()->isHidden()) << "the name is free there";
}

TEST_F(GitHubRepositoryDetailViewTest, MarksCountsAndTopicsFollowTheRecord)
{
    GitHubRepository repository = repositoryAt(QStringLiteral("https://github.com/octo/tools"));
    repository.isFork = true;
    repository.isArchived = true;
    repository.isTemplate = true;
    repository.isPrivate = true;
    repository.stargazersCount = 1;
    repository.forksCount = 0;
    repository.openIssuesCount = 1234;
    repository.topics = QStringList{"cli", "linux"};
    GitHubRepositoryDetailView view(repository, recordingOpener());

    EXPECT_EQ(view.marksLabel()->text(), "Fork · Archived · Template");
    ASSERT_NE(view.lockLabel(), nullptr);
    EXPECT_EQ(view.lockLabel()->accessibleName(), "Private");
    QStringList counts;
    for (const QLabel* count : view.countLabels())
        counts << count->text() + u'|' + count->accessibleName();
    // 1 takes the singular and 0 the plural; 1234 is shortened to 1.2K on screen while the
    // accessible name keeps the exact number.
    EXPECT_EQ(counts, (QStringList{"1|1 star", "0|0 forks", "1.2K|1234 open issues and pull requests"}));
    EXPECT_EQ(view.topicsLabel()->text(), "cli · linux");

    repository.isFork = false;
    repository.isArchived = false;
    repository.isTemplate = std::nullopt;
    repository.isPrivate = false;
    repository.topics = QStringList{};
    GitHubRepositoryDetailView plain(repository, recordingOpener());
    EXPECT_EQ(plain.marksLabel(), nullptr);
    EXPECT_EQ(plain.lockLabel(), nullptr);
    EXPECT_EQ(plain.topicsLabel(), nullptr);
}

TEST_F(GitHubRepositoryDetailViewTest, TheDetailsTableShowsEachRowOnlyWhenTheRecordHasIt)
{
    // A fixed time keeps the relative text stable: an update two days before it reads "2 days ago"
    // whenever the test runs.
    const duzudevi::Date now = duzudevi::Date::fromSecondsSinceReference(800'000'000);
    GitHubRepository bare = repositoryAt(QStringLiteral("https://github.com/octo/tools"));
    EXPECT_EQ(DetailText::detailRows(bare, now),
              (std::vector<DetailText::Row>{{QStringLiteral("Size"), QStringLiteral("Zero KB"), std::nullopt}}));

    GitHubRepository full = bare;
    full.defaultBranch = QStringLiteral("main");
    full.license = GitHubRepository::License{QStringLiteral("MIT License")};
    full.size = 2;
    GitHubRepository::Permissions onlyPull;
    onlyPull.admin = false;
    onlyPull.pull = true;
    full.permissions = onlyPull;
    full.updatedAt = now.toDateTime().addDays(-2);
    full.homepage = QStringLiteral("  tools.example.org ");
    QStringList titles;
    for (const DetailText::Row& row : DetailText::detailRows(full, now))
        titles << row.title + u'=' + row.value;
    EXPECT_EQ(titles, (QStringList{"Default Branch=main", "License=MIT License", "Size=" + DetailText::sizeText(2),
                                   "Your Access=Read", "Last Push=2 days ago", "Website=tools.example.org"}));

    GitHubRepositoryDetailView view(full, recordingOpener());
    ASSERT_NE(view.websiteButton(), nullptr);
    QStringList shown;
    // These labels leave out the website, whose value is a button. It is appended afterwards
    // because detailRows puts that row last.
    for (const auto& [title, value] : view.detailLabels())
        shown << title->text() + u'=' + value->text();
    shown << QStringLiteral("Website=") + view.websiteButton()->text();
    QStringList expected;
    // The view works from the current time, not the fixed now above, so the expected rows are
    // computed against the same clock.
    for (const DetailText::Row& row : DetailText::detailRows(full, duzudevi::Date::now()))
        expected << row.title + u'=' + row.value;
    EXPECT_EQ(shown, expected) << "the page shows the table's rows, as of now";
    view.websiteButton()->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://tools.example.org"))});

    full.homepage = QStringLiteral("ftp://tools.example.org");
    GitHubRepositoryDetailView noWebsite(full, recordingOpener());
    EXPECT_EQ(noWebsite.websiteButton(), nullptr) << "only http and https sites are linked";
}
