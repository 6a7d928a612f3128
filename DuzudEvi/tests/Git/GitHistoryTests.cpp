#include "Git/LibGit2RepositoryHistory.h"
#include "GitTesting.h"

#include <QFile>
#include <gtest/gtest.h>

#include <vector>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;
using gittesting::refusalOf;
using testsupport::TemporaryFolder;

namespace {

// Commits made with a fixed committer date while it lives.
class CommitterDate {
public:
    explicit CommitterDate(const QByteArray& date) { qputenv("GIT_COMMITTER_DATE", date); }
    ~CommitterDate() { qunsetenv("GIT_COMMITTER_DATE"); }
};

class GitHistory : public ::testing::Test {
protected:
    GitHistory() { repository = gittesting::repositoryWithCommit(folder, qs("repo")); }

    void run(const QString& arguments) const { git(repository, arguments.split(u' ')); }
    QString output(const QString& arguments) const { return git(repository, arguments.split(u' ')).trimmed(); }
    // Each commit a minute after the one before (and after the fixture's
    // first commit), so that the time-sorted log has one order.
    void commitFile(const QString& path, const QByteArray& contents, const QString& message)
    {
        const CommitterDate date(nextCommitterDate());
        folder.writeFile(qs("repo/") + path, contents);
        gittesting::commitAll(repository, message);
    }
    void mergeSide()
    {
        const CommitterDate date(nextCommitterDate());
        run(qs("-c user.name=T -c user.email=t@example.com merge -q --no-ff -m Merge side"));
    }
    QByteArray nextCommitterDate() { return QByteArray("2030-01-01T00:00:00+0000").replace(14, 2, QByteArray::number(10 + minutes++)); }

    static QStringList shasOf(const GitLogResult& log)
    {
        QStringList shas;
        for (const GitCommitInfo& commit : log.commits)
            shas.append(commit.sha);
        return shas;
    }

    TemporaryFolder folder;
    QString repository;
    int minutes = 0;
};

} // namespace

TEST_F(GitHistory, ALogListsNewestFirstUpToTheMaximumCount)
{
    commitFile(qs("a.txt"), "a\n", qs("Second"));
    commitFile(qs("b.txt"), "b\n", qs("Third"));
    const QStringList all = output(qs("rev-list HEAD")).split(u'\n');

    EXPECT_EQ(shasOf(LibGit2Repository::log(repository, std::nullopt, std::nullopt, 200, 5000)), all);
    EXPECT_EQ(shasOf(LibGit2Repository::log(repository, std::nullopt, std::nullopt, 1, 5000)), all.mid(0, 1));
    EXPECT_EQ(shasOf(LibGit2Repository::log(repository, qs("HEAD~1"), std::nullopt, 200, 5000)), all.mid(1));
    EXPECT_TRUE(LibGit2Repository::log(repository, std::nullopt, std::nullopt, 0, 5000).commits.empty());
    EXPECT_FALSE(LibGit2Repository::log(repository, std::nullopt, std::nullopt, 200, 1).scanLimitReached);
}

TEST_F(GitHistory, ALogWalksAsGitLogDoesWhereCommitTimesTieOrRunBackwards)
{
    const struct {
        const char* name;
        std::vector<QByteArray> dates;
    } cases[] = {
        {"commits of one second", {"2030-01-01T00:10:00+0000", "2030-01-01T00:10:00+0000", "2030-01-01T00:10:00+0000"}},
        {"a commit dated after its child", {"2031-01-01T00:00:00+0000", "2030-01-01T00:00:00+0000"}},
        {"a clock that jumped back and on", {"2030-01-01T00:00:00+0000", "2029-01-01T00:00:00+0000", "2032-01-01T00:00:00+0000"}},
    };
    int caseNumber = 0;
    for (const auto& testCase : cases) {
        const QString caseRepository = gittesting::repositoryWithCommit(folder, qs("case%1").arg(++caseNumber));
        int step = 0;
        for (const QByteArray& date : testCase.dates) {
            const CommitterDate committed(date);
            gittesting::commitAll(caseRepository, qs("Step %1").arg(++step));
        }
        const QStringList listed = git(caseRepository, {qs("rev-list"), qs("HEAD")}).trimmed().split(u'\n');

        EXPECT_EQ(shasOf(LibGit2Repository::log(caseRepository, std::nullopt, std::nullopt, 200, 5000)), listed)
            << testCase.name;
        EXPECT_EQ(shasOf(LibGit2Repository::log(caseRepository, std::nullopt, std::nullopt, 2, 5000)), listed.mid(0, 2))
            << testCase.name;
    }
}

TEST_F(GitHistory, ACommitIsDescribedWithItsCommitterTimeAndTrimmedMessage)
{
    {
        const CommitterDate date("2024-03-01T10:00:00+0200");
        folder.writeFile(qs("repo/a.txt"), "a\n");
        run(qs("add a.txt"));
        gittesting::commit(repository, {qs("--cleanup=verbatim"), qs("-m"), qs("\n\n  Fix the parser  \n\nIt read one byte too far.\n\n")});
    }
    const GitCommitInfo commit = LibGit2Repository::show(repository, qs("HEAD")).commit;
    EXPECT_EQ(commit.sha, output(qs("rev-parse HEAD")));
    EXPECT_EQ(commit.shortSHA, commit.sha.left(7));
    EXPECT_EQ(commit.authorName, qs("Test Person"));
    EXPECT_EQ(commit.authorEmail, qs("test@example.com"));
    EXPECT_EQ(commit.date.unixSeconds(), QDateTime::fromString(qs("2024-03-01T08:00:00Z"), Qt::ISODate).toSecsSinceEpoch());
    EXPECT_EQ(commit.timeZoneOffsetMinutes, 120);
    EXPECT_EQ(commit.message, qs("Fix the parser  \n\nIt read one byte too far."));
    EXPECT_EQ(commit.summary, qs("  Fix the parser"));
    EXPECT_EQ(commit.parentCount, 1);
}

TEST_F(GitHistory, APathFilteredLogKeepsCommitsThatChangeThePathAgainstTheirFirstParent)
{
    commitFile(qs("src/a.txt"), "a1\n", qs("Add a"));
    commitFile(qs("b.txt"), "b1\n", qs("Add b"));
    run(qs("switch -q -c side"));
    commitFile(qs("src/a.txt"), "a2\n", qs("Change a on side"));
    run(qs("switch -q main"));
    commitFile(qs("b.txt"), "b2\n", qs("Change b"));
    mergeSide();

    const GitLogResult touchingA = LibGit2Repository::log(repository, std::nullopt, qs("src/a.txt"), 200, 5000);
    QStringList summaries;
    for (const GitCommitInfo& commit : touchingA.commits)
        summaries.append(commit.summary);
    // The merge brought a's change in against its first parent, so it counts.
    EXPECT_EQ(summaries, (QStringList{qs("Merge"), qs("Change a on side"), qs("Add a")}));
    EXPECT_FALSE(touchingA.scanLimitReached);

    const GitLogResult folderLog = LibGit2Repository::log(repository, std::nullopt, qs("src"), 200, 5000);
    EXPECT_EQ(folderLog.commits.size(), 3u);

    const GitLogResult touchingB = LibGit2Repository::log(repository, std::nullopt, qs("b.txt"), 200, 5000);
    ASSERT_EQ(touchingB.commits.size(), 2u);
    EXPECT_EQ(touchingB.commits[0].summary, qs("Change b"));
}

TEST_F(GitHistory, TheScanLimitIsReachedOnlyWhenACommitWasLeftUnexamined)
{
    commitFile(qs("a.txt"), "1\n", qs("Two"));
    commitFile(qs("a.txt"), "2\n", qs("Three"));
    // Three commits in history, none touching the path.
    const GitLogResult exactly = LibGit2Repository::log(repository, std::nullopt, qs("never.txt"), 200, 3);
    EXPECT_TRUE(exactly.commits.empty());
    EXPECT_FALSE(exactly.scanLimitReached);

    const GitLogResult beyond = LibGit2Repository::log(repository, std::nullopt, qs("never.txt"), 200, 2);
    EXPECT_TRUE(beyond.commits.empty());
    EXPECT_TRUE(beyond.scanLimitReached);

    // The limit counts examined commits, matching or not.
    const GitLogResult matching = LibGit2Repository::log(repository, std::nullopt, qs("a.txt"), 200, 1);
    ASSERT_EQ(matching.commits.size(), 1u);
    EXPECT_EQ(matching.commits[0].summary, qs("Three"));
    EXPECT_TRUE(matching.scanLimitReached);
}

TEST_F(GitHistory, ShowGivesAMergeCommitsDiffAgainstItsFirstParentOnly)
{
    commitFile(qs("a.txt"), "a1\n", qs("Add a"));
    run(qs("switch -q -c side"));
    commitFile(qs("side.txt"), "from side\n", qs("Side"));
    run(qs("switch -q main"));
    commitFile(qs("a.txt"), "a2\n", qs("Main"));
    mergeSide();

    const GitShowResult shown = LibGit2Repository::show(repository, qs("HEAD"));
    EXPECT_EQ(shown.commit.summary, qs("Merge"));
    EXPECT_EQ(shown.commit.parentCount, 2);
    EXPECT_EQ(shown.diff.filesChanged, 1);
    EXPECT_EQ(shown.diff.stat, git(repository, {qs("diff"), qs("--stat=80"), qs("HEAD^1"), qs("HEAD")}));
    EXPECT_TRUE(shown.diff.patch.contains(qs("+from side"))) << qPrintable(shown.diff.patch);
    EXPECT_FALSE(shown.diff.patch.contains(qs("a.txt")));
}

TEST_F(GitHistory, ShowOfTheFirstCommitAddsEveryFile)
{
    const GitShowResult shown = LibGit2Repository::show(repository, output(qs("rev-list --max-parents=0 HEAD")));
    EXPECT_EQ(shown.commit.parentCount, 0);
    EXPECT_EQ(shown.diff.filesChanged, 1);
    EXPECT_TRUE(shown.diff.patch.contains(qs("new file mode"))) << qPrintable(shown.diff.patch);
    EXPECT_TRUE(shown.diff.patch.contains(qs("+hello")));
}

TEST_F(GitHistory, ARevisionThatDoesNotResolveIsRefusedByName)
{
    EXPECT_EQ(refusalOf([&] { LibGit2Repository::show(repository, qs("no-such-thing")); }),
              qs("Unknown revision 'no-such-thing'."));
    EXPECT_EQ(refusalOf([&] { LibGit2Repository::log(repository, qs("no-such-thing"), std::nullopt, 5, 5); }),
              qs("Unknown revision 'no-such-thing'."));
}

TEST(GitHistoryOfNothing, ARepositoryWithoutCommitsHasNoLog)
{
    TemporaryFolder folder;
    const QString repository = testsupport::initRepository(folder, QStringLiteral("empty"));
    try {
        LibGit2Repository::log(repository, std::nullopt, std::nullopt, 10, 10);
        FAIL() << "a log of no commits";
    } catch (const GitError& error) {
        EXPECT_EQ(error, GitError::noCommits());
    }
}
