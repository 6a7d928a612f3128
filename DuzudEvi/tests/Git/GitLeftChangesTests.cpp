#include "Git/LibGit2RepositoryLeftChanges.h"
#include "GitTesting.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::git;
using LeftChangesRestore = LibGit2Repository::LeftChangesRestore;
using testsupport::TemporaryFolder;

namespace {

const CommitIdentity stasher{QStringLiteral("Stash Person"), QStringLiteral("stash@example.com")};

// A repository on main with two committed files and "*.log" ignored.
struct LeftChangesFixture {
    TemporaryFolder folder;
    QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));

    LeftChangesFixture()
    {
        write(QStringLiteral("tracked.txt"), "committed\n");
        write(QStringLiteral(".gitignore"), "*.log\n");
        gittesting::commitAll(repository, QStringLiteral("Second"));
    }

    void write(const QString& path, const QByteArray& contents) const
    {
        folder.writeFile(QStringLiteral("repo/") + path, contents);
    }
    QByteArray read(const QString& path) const { return folder.readFile(QStringLiteral("repo/") + path); }
    bool exists(const QString& path) const { return folder.exists(QStringLiteral("repo/") + path); }

    bool leave(const QString& branch) const { return LibGit2Repository::leaveChanges(repository, branch, stasher); }
    LeftChangesRestore restore(const QString& branch) const
    {
        return LibGit2Repository::restoreLeftChanges(repository, branch);
    }

    // The stash's messages, newest first.
    QStringList stashMessages() const
    {
        return git(repository, {QStringLiteral("stash"), QStringLiteral("list"), QStringLiteral("--format=%gs")})
            .split(u'\n', Qt::SkipEmptyParts);
    }
    QString status() const { return git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")}); }

    // A stash entry made with the git command line, untracked files included.
    void stashWithGit(const QString& message) const
    {
        git(repository, {QStringLiteral("-c"), QStringLiteral("user.name=Test Person"), QStringLiteral("-c"),
                         QStringLiteral("user.email=test@example.com"), QStringLiteral("stash"), QStringLiteral("push"),
                         QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("-m"), message});
    }
};

} // namespace

TEST(GitLeftChanges, ACleanFolderLeavesNothingAndRestoresNothing)
{
    LeftChangesFixture fixture;
    fixture.write(QStringLiteral("debug.log"), "ignored\n");
    EXPECT_FALSE(fixture.leave(QStringLiteral("main")));
    EXPECT_TRUE(fixture.stashMessages().isEmpty());
    EXPECT_EQ(fixture.restore(QStringLiteral("main")), LeftChangesRestore::none);
    EXPECT_EQ(fixture.read(QStringLiteral("debug.log")), QByteArray("ignored\n"));
}

TEST(GitLeftChanges, TrackedStagedAndUntrackedChangesLeaveTheFolderAndComeBack)
{
    LeftChangesFixture fixture;
    fixture.write(QStringLiteral("tracked.txt"), "edited\n");
    fixture.write(QStringLiteral("README.md"), "staged\n");
    git(fixture.repository, {QStringLiteral("add"), QStringLiteral("README.md")});
    fixture.write(QStringLiteral("new/untracked.txt"), "new\n");
    fixture.write(QStringLiteral("debug.log"), "ignored\n");

    EXPECT_TRUE(fixture.leave(QStringLiteral("main")));
    EXPECT_EQ(fixture.stashMessages(), QStringList{QStringLiteral("On main: Tarnwick: changes left on [main]")});
    EXPECT_TRUE(fixture.status().isEmpty()) << qPrintable(fixture.status());
    EXPECT_EQ(fixture.read(QStringLiteral("tracked.txt")), QByteArray("committed\n"));
    EXPECT_FALSE(fixture.exists(QStringLiteral("new/untracked.txt")));
    EXPECT_EQ(fixture.read(QStringLiteral("debug.log")), QByteArray("ignored\n")) << "ignored files stay";

    EXPECT_EQ(fixture.restore(QStringLiteral("main")), LeftChangesRestore::restored);
    EXPECT_EQ(fixture.read(QStringLiteral("tracked.txt")), QByteArray("edited\n"));
    EXPECT_EQ(fixture.read(QStringLiteral("README.md")), QByteArray("staged\n"));
    EXPECT_EQ(fixture.read(QStringLiteral("new/untracked.txt")), QByteArray("new\n"));
    EXPECT_TRUE(fixture.stashMessages().isEmpty());
    EXPECT_EQ(fixture.restore(QStringLiteral("main")), LeftChangesRestore::none);
}

TEST(GitLeftChanges, OnlyUntrackedFilesAreSavedAndTheFolderIsCleanAfterwards)
{
    LeftChangesFixture fixture;
    fixture.write(QStringLiteral("only-new.txt"), "new\n");
    EXPECT_TRUE(fixture.leave(QStringLiteral("main")));
    EXPECT_TRUE(fixture.status().isEmpty()) << qPrintable(fixture.status());
    EXPECT_FALSE(fixture.exists(QStringLiteral("only-new.txt")));

    EXPECT_EQ(fixture.restore(QStringLiteral("main")), LeftChangesRestore::restored);
    EXPECT_EQ(fixture.read(QStringLiteral("only-new.txt")), QByteArray("new\n"));
}

TEST(GitLeftChanges, TheNewestEntryOfTheBranchIsRestoredFirst)
{
    LeftChangesFixture fixture;
    fixture.write(QStringLiteral("tracked.txt"), "older\n");
    EXPECT_TRUE(fixture.leave(QStringLiteral("main")));
    fixture.write(QStringLiteral("tracked.txt"), "newer\n");
    EXPECT_TRUE(fixture.leave(QStringLiteral("main")));

    EXPECT_EQ(fixture.restore(QStringLiteral("main")), LeftChangesRestore::restored);
    EXPECT_EQ(fixture.read(QStringLiteral("tracked.txt")), QByteArray("newer\n"));
    EXPECT_EQ(fixture.stashMessages(), QStringList{QStringLiteral("On main: Tarnwick: changes left on [main]")});

    git(fixture.repository, {QStringLiteral("checkout"), QStringLiteral("--"), QStringLiteral("tracked.txt")});
    EXPECT_EQ(fixture.restore(QStringLiteral("main")), LeftChangesRestore::restored);
    EXPECT_EQ(fixture.read(QStringLiteral("tracked.txt")), QByteArray("older\n"));
}

TEST(GitLeftChanges, OnlyTheBranchsOwnEntriesAreTakenAndTheEarlierProductsAreRead)
{
    LeftChangesFixture fixture;
    fixture.write(QStringLiteral("earlier.txt"), "from the earlier product\n");
    fixture.stashWithGit(QStringLiteral("QuiverBox: changes left on [main]"));
    fixture.write(QStringLiteral("longer-name.txt"), "main2\n");
    EXPECT_TRUE(fixture.leave(QStringLiteral("main2")));
    fixture.write(QStringLiteral("feature.txt"), "feature\n");
    EXPECT_TRUE(fixture.leave(QStringLiteral("feature")));
    fixture.write(QStringLiteral("own.txt"), "the person's own\n");
    fixture.stashWithGit(QStringLiteral("my own work"));
    const QStringList others = {
        QStringLiteral("On main: my own work"),
        QStringLiteral("On main: Tarnwick: changes left on [feature]"),
        QStringLiteral("On main: Tarnwick: changes left on [main2]"),
    };
    EXPECT_EQ(fixture.stashMessages(), others + QStringList{QStringLiteral("On main: QuiverBox: changes left on [main]")});

    EXPECT_EQ(fixture.restore(QStringLiteral("main")), LeftChangesRestore::restored);
    EXPECT_EQ(fixture.read(QStringLiteral("earlier.txt")), QByteArray("from the earlier product\n"));
    EXPECT_FALSE(fixture.exists(QStringLiteral("longer-name.txt")));
    EXPECT_FALSE(fixture.exists(QStringLiteral("own.txt")));
    EXPECT_EQ(fixture.stashMessages(), others);
    EXPECT_EQ(fixture.restore(QStringLiteral("main")), LeftChangesRestore::none);
    EXPECT_EQ(fixture.restore(QStringLiteral("other")), LeftChangesRestore::none);
    EXPECT_EQ(fixture.stashMessages(), others);
}

TEST(GitLeftChanges, ARestoreThatWouldOverwriteFilesIsConflictedAndKeepsTheEntry)
{
    LeftChangesFixture fixture;
    fixture.write(QStringLiteral("tracked.txt"), "left\n");
    fixture.write(QStringLiteral("new.txt"), "left\n");
    EXPECT_TRUE(fixture.leave(QStringLiteral("main")));
    const QStringList entries = fixture.stashMessages();

    const struct {
        QString path;
        QByteArray contents;
    } collisions[] = {
        {QStringLiteral("new.txt"), "made since\n"},
        {QStringLiteral("tracked.txt"), "edited since\n"},
    };
    for (const auto& [path, contents] : collisions) {
        fixture.write(path, contents);
        EXPECT_EQ(fixture.restore(QStringLiteral("main")), LeftChangesRestore::conflicted) << qPrintable(path);
        EXPECT_EQ(fixture.read(path), contents);
        EXPECT_EQ(fixture.stashMessages(), entries);
        git(fixture.repository, {QStringLiteral("checkout"), QStringLiteral("--"), QStringLiteral(".")});
        git(fixture.repository, {QStringLiteral("clean"), QStringLiteral("-fdq")});
    }
    EXPECT_EQ(fixture.restore(QStringLiteral("main")), LeftChangesRestore::restored);
    EXPECT_EQ(fixture.read(QStringLiteral("tracked.txt")), QByteArray("left\n"));
    EXPECT_EQ(fixture.read(QStringLiteral("new.txt")), QByteArray("left\n"));
}
