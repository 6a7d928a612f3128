/*
 * Checks how the working folder comparison is narrowed to the paths whose stat data cannot prove
 * them unchanged, and that status and diff still agree with the git command. The helpers set file
 * times, and suspectsOf asks for the narrowed list directly. The AgedRepository fixture commits
 * files with old times and then disturbs them; its tests look first at the list, then at the
 * results built for the same tree. File times have to be set before the commit, because that is
 * when the index records them.
 */
#include "Git/LibGit2Objects.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "Git/LibGit2RepositoryStatus.h"
#include "Git/WorkingFolderSuspects.h"
#include "GitTesting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace duzudevi;
using gittesting::git;
using testsupport::TemporaryFolder;

namespace {

// An hour ago, so that what the index records of a file is older than the
// index itself and its stat data can prove it unchanged.
constexpr time_t agedSeconds = 3600;

// Returns void because ASSERT_EQ leaves the function with a plain return. A failure is recorded,
// but the caller carries on.
void setModificationTime(const QString& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // With AT_SYMLINK_NOFOLLOW a link gets the time itself, not the file it leads to.
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0) << path.toStdString();
}

void ageEveryFile(const QString& repository, time_t seconds)
{
    QDirIterator files(repository, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The slashes on both sides matter: repo/.git/index is skipped, while repo/.gitignore is
        // still aged.
        if (!path.contains(QStringLiteral("/.git/")))
            setModificationTime(path, seconds);
    }
}

GitFileChange changeOf(GitChangeKind kind, const char* path)
{
    return {kind, QString::fromUtf8(path), std::nullopt};
}

// Returns an empty vector both when nothing is in doubt and when the comparison could not be
// narrowed. Pass `narrowed` to tell the two apart.
std::vector<std::string> suspectsOf(const QString& repository, LibGit2Repository::UntrackedNames untracked,
                                    bool* narrowed = nullptr)
{
    const LibGit2Repository::RepositoryHandle opened = LibGit2Repository::openRepository(repository);
    // Taken before the index is read, so a rewrite between the two calls cannot pair older entries
    // with a newer time.
    const timespec written = LibGit2Repository::indexFileTime(opened.get());
    const LibGit2Repository::IndexHandle index = LibGit2Repository::repositoryIndex(opened.get());
    const std::optional<std::vector<std::string>> suspects =
        LibGit2Repository::workingFolderSuspects(opened.get(), index.get(), written, untracked);
    if (narrowed != nullptr)
        *narrowed = suspects.has_value();
    return suspects.value_or(std::vector<std::string>());
}

// A committed tree whose files the index knows to be an hour old, then
// changed in the ways a stat can mislead: a folder replaced by a link to a
// folder holding the very same file, a folder replaced by a file, a folder
// gone beside names that start like it, and a file rewritten at its old size
// with its old modification time put back.
class AgedRepository : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These twenty files stay untouched, so they show that unchanged entries are left out.
        for (int number = 0; number < 20; ++number)
            folder.writeFile(QStringLiteral("repo/keep/file%1.txt").arg(number), "kept\n");
        folder.writeFile(QStringLiteral("repo/.gitignore"), "ignored/\n");
        folder.writeFile(QStringLiteral("repo/foo/y.txt"), "y\n");
        // '-' sorts before '/', so foo-a.txt and foo-b/c.txt come ahead of foo/y.txt in the index.
        // Looking up the folder foo by its bare prefix would land on the wrong names.
        folder.writeFile(QStringLiteral("repo/foo-a.txt"), "a\n");
        folder.writeFile(QStringLiteral("repo/foo-b/c.txt"), "c\n");
        folder.writeFile(QStringLiteral("repo/linked/inner/deep.txt"), "deep\n");
        folder.writeFile(QStringLiteral("repo/same-size.txt"), "before\n");
        folder.writeFile(QStringLiteral("repo/sub/z.txt"), "z\n");
        // Has to precede the commit: the index then records these times, and they are well older
        // than the index file.
        ageEveryFile(repository, recordedTime);
        gittesting::commitAll(repository, QStringLiteral("Files"));

        QDir(folder.filePath(QStringLiteral("repo/foo"))).removeRecursively();
        folder.writeFile(QStringLiteral("repo/foo-a.txt"), "a changed\n");
        ASSERT_TRUE(QFile::rename(folder.filePath(QStringLiteral("repo/linked")), folder.filePath(QStringLiteral("repo/moved"))));
        // The target is relative to the link's own folder, so repo/linked leads to repo/moved.
        // linked/inner/deep.txt can still be opened and has the same inode, size and time as
        // before, yet git counts it as deleted because a link now stands where the folder was.
        ASSERT_TRUE(QFile::link(QStringLiteral("moved"), folder.filePath(QStringLiteral("repo/linked"))));
        // A new file (so a new inode) of the same size and time in its place.
        const QString replacement = folder.writeFile(QStringLiteral("repo/same-size.new"), "after!\n");
        // "before\n" and "after!\n" are both 7 bytes, and the time is put back too, so neither
        // size nor modification time gives the change away.
        setModificationTime(replacement, recordedTime);
        // The plain rename replaces an existing target, which QFile::rename refuses to do. It also
        // keeps the time just set.
        ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(),
                           QFile::encodeName(folder.filePath(QStringLiteral("repo/same-size.txt"))).constData()), 0);
        QDir(folder.filePath(QStringLiteral("repo/sub"))).removeRecursively();
        folder.writeFile(QStringLiteral("repo/sub"), "now a file\n");
        folder.writeFile(QStringLiteral("repo/keep/new.txt"), "new\n");
        // The pattern "ignored/" has no leading slash, so it matches this folder below keep as
        // well.
        folder.writeFile(QStringLiteral("repo/keep/ignored/junk.txt"), "junk\n");
        folder.writeFile(QStringLiteral("repo/fresh/deep/x.txt"), "x\n");
        folder.makeFolder(QStringLiteral("repo/empty"));
    }

    // Worked out once, so that the replacement file gets exactly the second the index recorded.
    // The order of the members counts as well: `repository` is initialised from `folder` and must
    // stay below it.
    const time_t recordedTime = time(nullptr) - agedSeconds;
    TemporaryFolder folder;
    QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
};

} // namespace

TEST_F(AgedRepository, OnlyWhatTheStatDataLeaveInDoubtIsLookedAt)
{
    bool narrowed = false;
    const std::vector<std::string> suspects = suspectsOf(repository, LibGit2Repository::UntrackedNames::listed, &narrowed);
    EXPECT_TRUE(narrowed);
    // Every file below the link counts, whatever the file it leads to says.
    // A gone folder's own path counts (something else may stand there), and
    // a folder holding unknown names brings one of its entries along.
    EXPECT_EQ(suspects, (std::vector<std::string>{"empty", "foo", "foo-a.txt", "foo/y.txt", "fresh", "keep/file0.txt",
                                                  "keep/ignored", "keep/new.txt", "linked", "linked/inner/deep.txt",
                                                  "moved", "same-size.txt", "sub", "sub/z.txt"}));

    // Without untracked names only tracked files remain, and these five are the very ones the
    // status reports as unstaged. Folder paths such as "foo" and the helper entry keep/file0.txt
    // drop out.
    EXPECT_EQ(suspectsOf(repository, LibGit2Repository::UntrackedNames::skipped),
              (std::vector<std::string>{"foo-a.txt", "foo/y.txt", "linked/inner/deep.txt", "same-size.txt", "sub/z.txt"}));
}

TEST_F(AgedRepository, TheStatusIsGitsOwn)
{
    // Asked before git itself runs, since `git status` can write refreshed stat data back to the
    // index and make the case easier.
    const GitStatus status = LibGit2Repository::status(repository);
    EXPECT_TRUE(status.staged.empty());
    EXPECT_EQ(status.unstaged, (std::vector{
                                   changeOf(GitChangeKind::modified, "foo-a.txt"),
                                   changeOf(GitChangeKind::deleted, "foo/y.txt"),
                                   changeOf(GitChangeKind::deleted, "linked/inner/deep.txt"),
                                   changeOf(GitChangeKind::modified, "same-size.txt"),
                                   changeOf(GitChangeKind::deleted, "sub/z.txt"),
                               }));
    // Being a suspect is not yet being reported: "empty" and "keep/ignored" were in the list but
    // do not show up here. "linked" has no trailing slash because it is a link, not a folder.
    EXPECT_EQ(status.untracked, (QStringList{QStringLiteral("fresh/"), QStringLiteral("keep/new.txt"),
                                             QStringLiteral("linked"), QStringLiteral("moved/"), QStringLiteral("sub")}));
    EXPECT_EQ(git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")}),
              QStringLiteral(" M foo-a.txt\n D foo/y.txt\n D linked/inner/deep.txt\n M same-size.txt\n D sub/z.txt\n"
                             "?? fresh/\n?? keep/new.txt\n?? linked\n?? moved/\n?? sub\n"));

    // Staged changes come from the index whatever the working folder says.
    git(repository, {QStringLiteral("add"), QStringLiteral("keep/new.txt"), QStringLiteral("foo-a.txt")});
    const GitStatus staged = LibGit2Repository::status(repository);
    EXPECT_EQ(staged.staged, (std::vector{changeOf(GitChangeKind::modified, "foo-a.txt"),
                                          changeOf(GitChangeKind::added, "keep/new.txt")}));
    // Five unstaged changes less foo-a.txt, which is now staged. keep/new.txt was untracked, so it
    // never counted among them.
    EXPECT_EQ(staged.unstaged.size(), size_t(4));
}

TEST_F(AgedRepository, DiffsAreGitsOwn)
{
    const GitDiff unstaged = LibGit2Repository::diff(repository, GitDiffTarget::unstaged(), {});
    EXPECT_EQ(unstaged.stat, git(repository, {QStringLiteral("diff"), QStringLiteral("--stat")}));
    EXPECT_EQ(unstaged.patch, git(repository, {QStringLiteral("diff")}));
    // The two modified and three deleted tracked files; untracked ones are not part of a diff.
    EXPECT_EQ(unstaged.filesChanged, 5);

    // Puts one change in the index, so the diff against HEAD has to cover staged and unstaged
    // changes together.
    git(repository, {QStringLiteral("add"), QStringLiteral("foo-a.txt")});
    const GitDiff sinceHead = LibGit2Repository::diff(repository, GitDiffTarget::revision(QStringLiteral("HEAD")), {});
    EXPECT_EQ(sinceHead.stat, git(repository, {QStringLiteral("diff"), QStringLiteral("--stat"), QStringLiteral("HEAD")}));
    EXPECT_EQ(sinceHead.patch, git(repository, {QStringLiteral("diff"), QStringLiteral("HEAD")}));

    // "sub" is a folder in HEAD but a file on disk, so the path has to reach the deleted
    // sub/z.txt. "keep" adds nothing, as its only news is untracked, which leaves two changed
    // files.
    const QStringList paths{QStringLiteral("same-size.txt"), QStringLiteral("sub"), QStringLiteral("keep")};
    const GitDiff some = LibGit2Repository::diff(repository, GitDiffTarget::revision(QStringLiteral("HEAD")), paths);
    EXPECT_EQ(some.patch, git(repository, QStringList{QStringLiteral("diff"), QStringLiteral("HEAD"), QStringLiteral("--")} + paths));
    EXPECT_EQ(some.filesChanged, 2);
}

TEST_F(AgedRepository, NamesThatReadAsPatternsLeaveTheComparisonToLibGit2)
{
    // Read as a pattern, [id] stands for a single "i" or "d" and would miss the folder of that
    // name.
    folder.writeFile(QStringLiteral("repo/keep/[id]/page.txt"), "page\n");
    // Starts as true, so the false expected below must have been set by the call.
    bool narrowed = true;
    suspectsOf(repository, LibGit2Repository::UntrackedNames::listed, &narrowed);
    EXPECT_FALSE(narrowed);
    EXPECT_TRUE(LibGit2Repository::status(repository).untracked.contains(QStringLiteral("keep/[id]/")));
    // Tracked files are matched by their letters, whatever they hold.
    suspectsOf(repository, LibGit2Repository::UntrackedNames::skipped, &narrowed);
    EXPECT_TRUE(narrowed);
}

TEST(WorkingFolderSuspects, AnUnchangedTreeLeavesNothingInDoubtAndAnEditOnlyItself)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    for (int number = 0; number < 5; ++number)
        folder.writeFile(QStringLiteral("repo/deep/er/file%1.txt").arg(number), "same\n");
    ageEveryFile(repository, time(nullptr) - agedSeconds);
    gittesting::commitAll(repository, QStringLiteral("Files"));

    bool narrowed = false;
    // An empty list that was narrowed means there is nothing to compare. Taken as "no limit", it
    // would bring back the full comparison.
    EXPECT_EQ(suspectsOf(repository, LibGit2Repository::UntrackedNames::listed, &narrowed), std::vector<std::string>{});
    EXPECT_TRUE(narrowed);
    EXPECT_TRUE(LibGit2Repository::status(repository).isClean());
    EXPECT_EQ(LibGit2Repository::diff(repository, GitDiffTarget::unstaged(), {}).filesChanged, 0);

    // The size goes from 5 to 8 bytes and the time becomes current. No unknown name joins the
    // folder, so none of its other files is brought along.
    folder.writeFile(QStringLiteral("repo/deep/er/file3.txt"), "changed\n");
    EXPECT_EQ(suspectsOf(repository, LibGit2Repository::UntrackedNames::listed),
              std::vector<std::string>{"deep/er/file3.txt"});
    EXPECT_EQ(LibGit2Repository::status(repository).unstaged,
              std::vector{changeOf(GitChangeKind::modified, "deep/er/file3.txt")});
}
