#include "Git/GitManagerBodies.h"
#include "Git/GitManagerChanges.h"
#include "GitTesting.h"
#include "RunTask.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;
using testsupport::runTask;
using testsupport::TemporaryFolder;

namespace {

const CommitIdentity stashAuthor{qs("Stash Person"), qs("stash@example.com")};

// A repository on main with a committed README.md.
class GitManagerBranchChange : public ::testing::Test {
protected:
    void write(const QString& path, const QByteArray& contents) const { folder.writeFile(qs("repo/") + path, contents); }
    QByteArray read(const QString& path) const { return folder.readFile(qs("repo/") + path); }

    // An edit of a tracked file and a new untracked one.
    void makeEdits() const
    {
        write(qs("README.md"), "edited\n");
        write(qs("new.txt"), "new\n");
    }
    bool editsArePresent() const
    {
        return read(qs("README.md")) == "edited\n" && read(qs("new.txt")) == "new\n"
            && status() == qs(" M README.md\n?? new.txt\n");
    }

    QString currentBranch() const { return git(repository, {qs("branch"), qs("--show-current")}).trimmed(); }
    QString status() const { return git(repository, {qs("status"), qs("--porcelain")}); }
    // The stash's messages, newest first.
    QStringList stashMessages() const
    {
        return git(repository, {qs("stash"), qs("list"), qs("--format=%gs")}).split(u'\n', Qt::SkipEmptyParts);
    }

    TemporaryFolder folder;
    QString repository = gittesting::repositoryWithCommit(folder, qs("repo"));
};

} // namespace

TEST_F(GitManagerBranchChange, ChangesLeftOnABranchComeBackWhenItIsCheckedOutAgain)
{
    makeEdits();
    runTask(GitManager::createBranchLeavingChanges(repository, qs("topic"), std::nullopt, true));
    EXPECT_EQ(currentBranch(), qs("topic"));
    EXPECT_EQ(status(), QString()) << "the new branch starts clean";
    EXPECT_EQ(read(qs("README.md")), "hello\n");
    EXPECT_EQ(stashMessages(), QStringList{qs("On main: Tarnwick: changes left on [main]")});

    EXPECT_EQ(runTask(GitManager::switchBranch(repository, qs("main"))),
              qs("Switched to branch 'main'. Restored the uncommitted changes that were left on 'main'."));
    EXPECT_EQ(currentBranch(), qs("main"));
    EXPECT_TRUE(editsArePresent()) << qPrintable(status());
    EXPECT_EQ(stashMessages(), QStringList());

    // Nothing was left on topic, so moving there says nothing more.
    gittesting::commitAll(repository, qs("Edits"));
    EXPECT_EQ(runTask(GitManager::switchBranch(repository, qs("topic"))), qs("Switched to branch 'topic'."));
}

TEST_F(GitManagerBranchChange, ACleanFolderLeavesNothingBehind)
{
    GitManager::prepareBranchChange(repository, true, qs("topic"), qs("HEAD"), stashAuthor);
    EXPECT_EQ(currentBranch(), qs("topic"));
    EXPECT_EQ(stashMessages(), QStringList());
}

TEST_F(GitManagerBranchChange, ABranchThatCannotBeMadePutsTheChangesBackAndReportsWhy)
{
    git(repository, {qs("branch"), qs("taken")});
    const struct {
        QString name;
        QString refusal;
    } cases[] = {
        {qs("bad..name"), qs("'bad..name' is not a valid branch name.")},
        {qs("taken"), qs("A branch named 'taken' already exists.")},
    };
    for (const auto& [name, refusal] : cases) {
        SCOPED_TRACE(name.toStdString());
        makeEdits();
        EXPECT_EQ(gittesting::refusalOf([&, &name = name] {
                      GitManager::prepareBranchChange(repository, true, name, std::nullopt, stashAuthor);
                  }),
                  refusal);
        EXPECT_EQ(currentBranch(), qs("main"));
        EXPECT_TRUE(editsArePresent()) << qPrintable(status());
        EXPECT_EQ(stashMessages(), QStringList());
    }
}

TEST_F(GitManagerBranchChange, WithoutABranchToLeaveThemOnTheChangesTravelToTheNewBranch)
{
    git(repository, {qs("switch"), qs("-q"), qs("--detach")});
    makeEdits();
    GitManager::prepareBranchChange(repository, true, qs("from-detached"), std::nullopt, stashAuthor);
    EXPECT_EQ(currentBranch(), qs("from-detached"));
    EXPECT_TRUE(editsArePresent()) << qPrintable(status());

    const QString fresh = testsupport::initRepository(folder, qs("fresh"));
    folder.writeFile(qs("fresh/a.txt"), "a\n");
    GitManager::prepareBranchChange(fresh, true, qs("first"), std::nullopt, stashAuthor);
    EXPECT_EQ(git(fresh, {qs("symbolic-ref"), qs("HEAD")}), qs("refs/heads/first\n"));
    EXPECT_EQ(git(fresh, {qs("status"), qs("--porcelain")}), qs("?? a.txt\n"));
    EXPECT_EQ(git(fresh, {qs("stash"), qs("list")}), QString());

    EXPECT_EQ(stashMessages(), QStringList());
}

TEST_F(GitManagerBranchChange, SwitchingToTheCurrentBranchRestoresNothing)
{
    makeEdits();
    git(repository, {qs("-c"), qs("user.name=Test Person"), qs("-c"), qs("user.email=test@example.com"), qs("stash"),
                     qs("push"), qs("-q"), qs("-u"), qs("-m"), qs("Tarnwick: changes left on [main]")});
    EXPECT_EQ(GitManager::switchAndRestore(repository, qs("main")), qs("Already on 'main'."));
    EXPECT_EQ(stashMessages(), QStringList{qs("On main: Tarnwick: changes left on [main]")});
    EXPECT_EQ(status(), QString());
}

TEST_F(GitManagerBranchChange, LeftChangesThatClashWithTheWorkingFolderStaySaved)
{
    makeEdits();
    GitManager::prepareBranchChange(repository, true, qs("topic"), std::nullopt, stashAuthor);
    // An untracked file of the same name, made on topic, goes along to main.
    write(qs("new.txt"), "made on topic\n");

    EXPECT_EQ(GitManager::switchAndRestore(repository, qs("main")),
              qs("Switched to branch 'main'. The uncommitted changes left on 'main' could not be restored because "
                 "they conflict with files now in the working tree; they are still saved."));
    EXPECT_EQ(currentBranch(), qs("main"));
    EXPECT_EQ(read(qs("new.txt")), "made on topic\n");
    EXPECT_EQ(stashMessages(), QStringList{qs("On main: Tarnwick: changes left on [main]")});
}
