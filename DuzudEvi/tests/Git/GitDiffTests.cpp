/*
 * Tests the two ways of reading changes: diffs as text, compared with what git itself prints for
 * the same repository, and working changes as structured files, hunks and lines. Untracked files
 * mark the main difference, since text diffs leave them out and working changes list them as
 * added. The structured reading also takes line limits, which shorten the lines it hands back but
 * not its counts. Tests share small helpers that build numbered text, find a file by path and
 * count the lines kept.
 */
#include "Git/GitError.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "Git/LibGit2RepositoryFileChanges.h"
#include "GitTesting.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::git;
using testsupport::TemporaryFolder;

namespace {

QByteArray numberedDiffLines(int count, const QByteArray& prefix = "line ")
{
    QByteArray text;
    for (int number = 1; number <= count; ++number)
        text += prefix + QByteArray::number(number) + '\n';
    return text;
}

// The pointer leads into the given changes, which have to outlive it. A renamed file is found
// under its new path, and a path that isn't listed gives null.
const GitFileChanges* changedFileAt(const GitWorkingChanges& changes, const QString& path)
{
    for (const GitFileChanges& file : changes.files) {
        if (file.path == path)
            return &file;
    }
    return nullptr;
}

// Counts the lines actually handed back, which can be fewer than insertions plus deletions once a
// limit has cut them.
qsizetype keptLineCount(const GitFileChanges& file)
{
    qsizetype count = 0;
    for (const GitDiffHunk& hunk : file.hunks)
        count += qsizetype(hunk.lines.size());
    return count;
}

class GitDiffs : public ::testing::Test {
protected:
    GitDiff diffOf(const GitDiffTarget& target, const QStringList& paths = {})
    {
        return LibGit2Repository::diff(repository, target, paths);
    }
    // The default limits are far above what most tests here write, so nothing is cut unless a test
    // passes smaller ones or a bigger file.
    GitWorkingChanges changes(qint64 perFile = 2000, qint64 total = 20000)
    {
        return LibGit2Repository::fileChanges(repository, perFile, total);
    }

    // Declared before the repository, whose initializer already creates it inside this folder.
    TemporaryFolder folder;
    QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
};

} // namespace

TEST_F(GitDiffs, NoChangesGiveEmptyDiffsAndZeroTotals)
{
    for (const GitDiffTarget& target : {GitDiffTarget::unstaged(), GitDiffTarget::staged(),
                                        GitDiffTarget::revision(QStringLiteral("HEAD"))}) {
        const GitDiff diff = diffOf(target);
        // QString treats null and empty as equal, so either one passes.
        EXPECT_EQ(diff.stat, QString());
        EXPECT_EQ(diff.patch, QString());
        EXPECT_EQ(diff.filesChanged, 0);
    }
    EXPECT_EQ(LibGit2Repository::workingChangeSummary(repository), (GitChangeSummary{0, 0, 0}));
    EXPECT_TRUE(changes().files.empty());
}

TEST_F(GitDiffs, TextDiffsMatchGitsOwnForEachTarget)
{
    folder.writeFile(QStringLiteral("repo/a.txt"), numberedDiffLines(5));
    folder.writeFile(QStringLiteral("repo/b.txt"), "b\n");
    gittesting::commitAll(repository, QStringLiteral("Files"));
    // Leaves each file in a different state: a.txt changed and staged, b.txt changed but not
    // staged, and a third file untracked. Each target then has to pick out its own part.
    folder.writeFile(QStringLiteral("repo/a.txt"), numberedDiffLines(5).replace("line 3", "line three"));
    git(repository, {QStringLiteral("add"), QStringLiteral("a.txt")});
    folder.writeFile(QStringLiteral("repo/b.txt"), "b\nmore b\n");
    folder.writeFile(QStringLiteral("repo/untracked.txt"), "new\n");

    const GitDiff unstaged = diffOf(GitDiffTarget::unstaged());
    EXPECT_EQ(unstaged.stat, git(repository, {QStringLiteral("diff"), QStringLiteral("--stat")}));
    EXPECT_EQ(unstaged.patch, git(repository, {QStringLiteral("diff")}));
    // Just b.txt, because the change to a.txt is wholly in the index and the untracked file
    // doesn't count.
    EXPECT_EQ(unstaged.filesChanged, 1);

    const GitDiff staged = diffOf(GitDiffTarget::staged());
    EXPECT_EQ(staged.stat, git(repository, {QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--stat")}));
    EXPECT_EQ(staged.patch, git(repository, {QStringLiteral("diff"), QStringLiteral("--cached")}));

    // Against HEAD's parent: the commit of a.txt and b.txt plus both kinds of change, no untracked file.
    const GitDiff sinceParent = diffOf(GitDiffTarget::revision(QStringLiteral("HEAD~1")));
    EXPECT_EQ(sinceParent.stat, git(repository, {QStringLiteral("diff"), QStringLiteral("HEAD~1"), QStringLiteral("--stat")}));
    EXPECT_EQ(sinceParent.filesChanged, 2);
    EXPECT_TRUE(sinceParent.patch.contains(QStringLiteral("+line three")));
    EXPECT_TRUE(sinceParent.patch.contains(QStringLiteral("+more b")));

    // Without the path this target would cover b.txt as well, since HEAD is compared with staged
    // and unstaged changes together.
    const GitDiff onlyA = diffOf(GitDiffTarget::revision(QStringLiteral("HEAD")), {QStringLiteral("a.txt")});
    EXPECT_EQ(onlyA.filesChanged, 1);
    EXPECT_TRUE(onlyA.stat.startsWith(QStringLiteral(" a.txt | 2 +-\n")));

    EXPECT_THROW(diffOf(GitDiffTarget::revision(QStringLiteral("nowhere"))), GitError);
}

TEST_F(GitDiffs, AnUnbornHeadDiffsFromNothing)
{
    // A repository without commits: HEAD names a branch that doesn't exist yet, so there is no
    // tree to compare the index with and every staged file counts as new.
    const QString empty = folder.makeFolder(QStringLiteral("empty"));
    testsupport::runGit({QStringLiteral("init"), QStringLiteral("-q"), empty});
    folder.writeFile(QStringLiteral("empty/first.txt"), "one\ntwo\n");
    git(empty, {QStringLiteral("add"), QStringLiteral("first.txt")});

    const GitDiff staged = LibGit2Repository::diff(empty, GitDiffTarget::staged(), {});
    EXPECT_EQ(staged.filesChanged, 1);
    EXPECT_TRUE(staged.patch.contains(QStringLiteral("new file mode")));
    // One file, two inserted lines, none deleted.
    EXPECT_EQ(LibGit2Repository::workingChangeSummary(empty), (GitChangeSummary{1, 2, 0}));
    try {
        // Asking for HEAD by name is different from the staged diff: there is no commit to
        // resolve, so this is an error and not a comparison with nothing.
        LibGit2Repository::diff(empty, GitDiffTarget::revision(QStringLiteral("HEAD")), {});
        FAIL();
    } catch (const GitError& error) {
        EXPECT_EQ(error, GitError::noCommits());
    }
}

TEST_F(GitDiffs, WorkingChangesListNewFilesOneByOneWithTheirLines)
{
    folder.writeFile(QStringLiteral("repo/notes.txt"), "alpha\r\nbeta\r\n");
    folder.writeFile(QStringLiteral("repo/tools/one.sh"), "echo one\n");
    folder.writeFile(QStringLiteral("repo/tools/two.sh"), "echo two\necho 2\n");
    // All three files are untracked, so the text diff sees none of them, while the structured
    // reading below lists each one.
    EXPECT_EQ(diffOf(GitDiffTarget::unstaged()).filesChanged, 0);

    const GitWorkingChanges working = changes();
    ASSERT_EQ(working.files.size(), 3u);
    // Two lines in notes.txt, one in one.sh and two in two.sh make the five insertions.
    EXPECT_EQ(working.summary, (GitChangeSummary{3, 5, 0}));
    EXPECT_EQ(LibGit2Repository::workingChangeSummary(repository), working.summary);
    const GitFileChanges* notes = changedFileAt(working, QStringLiteral("notes.txt"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->kind, GitFileChanges::Kind::added);
    EXPECT_EQ(notes->oldPath, std::nullopt);
    ASSERT_EQ(notes->hunks.size(), 1u);
    EXPECT_EQ(notes->hunks[0].header, QStringLiteral("@@ -0,0 +1,2 @@"));
    ASSERT_EQ(notes->hunks[0].lines.size(), 2u);
    const GitDiffLine& first = notes->hunks[0].lines[0];
    EXPECT_EQ(first.kind, GitDiffLine::Kind::addition);
    // The file has CRLF endings, and neither character belongs to the line's text.
    EXPECT_EQ(first.text, QStringLiteral("alpha"));
    EXPECT_EQ(first.oldLineNumber, std::nullopt);
    EXPECT_EQ(first.newLineNumber, 1);
    // The whole folder is new, which Git's short status would sum up as a single "tools/" entry.
    // Here each file in it has its own.
    EXPECT_NE(changedFileAt(working, QStringLiteral("tools/one.sh")), nullptr);
    EXPECT_NE(changedFileAt(working, QStringLiteral("tools/two.sh")), nullptr);
}

TEST_F(GitDiffs, RenamesDeletionsAndBinaryFilesAreToldApart)
{
    folder.writeFile(QStringLiteral("repo/old-name.txt"), numberedDiffLines(10));
    folder.writeFile(QStringLiteral("repo/doomed.txt"), "x\ny\nz\n");
    // The size is given explicitly because the data starts with a zero byte, at which a plain C
    // string would end. That same byte makes Git treat the file as binary.
    folder.writeFile(QStringLiteral("repo/picture.bin"), QByteArray("\x00\x01\x02\x03", 4));
    gittesting::commitAll(repository, QStringLiteral("Files"));
    git(repository, {QStringLiteral("mv"), QStringLiteral("old-name.txt"), QStringLiteral("new-name.txt")});
    // Nine of the ten lines stay the same, which keeps the two files similar enough to pass as a
    // rename. The changed line gives one insertion and one deletion.
    folder.writeFile(QStringLiteral("repo/new-name.txt"), numberedDiffLines(10).replace("line 7", "line seven"));
    QFile::remove(folder.filePath(QStringLiteral("repo/doomed.txt")));
    folder.writeFile(QStringLiteral("repo/picture.bin"), QByteArray("\x00\x01\x02\x04\x05", 5));

    const GitWorkingChanges working = changes();
    ASSERT_EQ(working.files.size(), 3u);
    const GitFileChanges* renamed = changedFileAt(working, QStringLiteral("new-name.txt"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->kind, GitFileChanges::Kind::renamed);
    EXPECT_EQ(renamed->oldPath, QStringLiteral("old-name.txt"));
    EXPECT_EQ(renamed->insertions, 1);
    EXPECT_EQ(renamed->deletions, 1);

    const GitFileChanges* deleted = changedFileAt(working, QStringLiteral("doomed.txt"));
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->kind, GitFileChanges::Kind::deleted);
    EXPECT_EQ(deleted->oldPath, std::nullopt);
    EXPECT_EQ(deleted->deletions, 3);
    EXPECT_EQ(keptLineCount(*deleted), 3);

    const GitFileChanges* binary = changedFileAt(working, QStringLiteral("picture.bin"));
    ASSERT_NE(binary, nullptr);
    EXPECT_TRUE(binary->isBinary);
    EXPECT_TRUE(binary->hunks.empty());
    // A binary file has no lines to show, which is not the same as lines cut off by a limit.
    EXPECT_FALSE(binary->isTruncated);
}

TEST_F(GitDiffs, TheNamedListMatchesTheFilesAndExactPathsReadOnlyTheirFiles)
{
    folder.writeFile(QStringLiteral("repo/old-name.txt"), numberedDiffLines(10));
    folder.writeFile(QStringLiteral("repo/notes1.txt"), "one\n");
    folder.writeFile(QStringLiteral("repo/doomed.txt"), "x\n");
    gittesting::commitAll(repository, QStringLiteral("Files"));
    git(repository, {QStringLiteral("mv"), QStringLiteral("old-name.txt"), QStringLiteral("new-name.txt")});
    folder.writeFile(QStringLiteral("repo/new-name.txt"), numberedDiffLines(10).replace("line 7", "line seven"));
    folder.writeFile(QStringLiteral("repo/notes1.txt"), "uno\n");
    QFile::remove(folder.filePath(QStringLiteral("repo/doomed.txt")));
    // A name that reads as a pattern matching notes1.txt, in a new folder.
    folder.writeFile(QStringLiteral("repo/drafts/notes[1].txt"), "a\nb\n");
    // Read as a pattern, this name would match notes1.txt, which has changed too, so a mix-up
    // would bring back the wrong file. The copy under drafts checks that the folder counts as part
    // of the path.
    folder.writeFile(QStringLiteral("repo/notes[1].txt"), "c\n");

    const GitWorkingChanges full = changes();
    const GitWorkingChanges named = LibGit2Repository::changedFiles(repository);
    ASSERT_EQ(named.files.size(), full.files.size());
    // The named list skips reading contents: the number of files is right, but line counts stay
    // zero.
    EXPECT_EQ(named.summary, (GitChangeSummary{qint64(full.files.size()), 0, 0}));
    // Compared index by index, so both readings have to give the files in the same order as well.
    for (std::size_t index = 0; index < full.files.size(); ++index) {
        SCOPED_TRACE(full.files[index].path.toStdString());
        EXPECT_EQ(named.files[index].path, full.files[index].path);
        EXPECT_EQ(named.files[index].oldPath, full.files[index].oldPath);
        EXPECT_EQ(named.files[index].kind, full.files[index].kind);
        EXPECT_TRUE(named.files[index].hunks.empty());
        EXPECT_EQ(named.files[index].insertions, 0);
    }

    // Both ends of the rename are passed, so the deletion and the addition can be paired into one
    // entry, equal to the one in the full list.
    const GitWorkingChanges renamed =
        LibGit2Repository::fileChanges(repository, {QStringLiteral("new-name.txt"), QStringLiteral("old-name.txt")}, 2000, 20000);
    ASSERT_EQ(renamed.files.size(), 1u);
    EXPECT_EQ(renamed.files[0], *changedFileAt(full, QStringLiteral("new-name.txt")));

    const struct {
        QString path;
        GitFileChanges::Kind kind;
    } exact[] = {{QStringLiteral("notes[1].txt"), GitFileChanges::Kind::added},
                 {QStringLiteral("drafts/notes[1].txt"), GitFileChanges::Kind::added},
                 {QStringLiteral("doomed.txt"), GitFileChanges::Kind::deleted}};
    for (const auto& file : exact) {
        SCOPED_TRACE(file.path.toStdString());
        const GitWorkingChanges read = LibGit2Repository::fileChanges(repository, {file.path}, 2000, 20000);
        ASSERT_EQ(read.files.size(), 1u);
        EXPECT_EQ(read.files[0].kind, file.kind);
        // Compares the whole entry, hunks included: reading one path gives the same as picking it
        // out of the full reading.
        EXPECT_EQ(read.files[0], *changedFileAt(full, file.path));
    }
}

TEST_F(GitDiffs, LineLimitsCutLinesButNeverCounts)
{
    folder.writeFile(QStringLiteral("repo/big.txt"), numberedDiffLines(2500));
    GitWorkingChanges working = changes(2000, 20000);
    ASSERT_EQ(working.files.size(), 1u);
    // The limit per file keeps the first 2000 of 2500 lines and marks the file as cut, while the
    // insertions still count all 2500.
    EXPECT_EQ(keptLineCount(working.files[0]), 2000);
    EXPECT_EQ(working.files[0].hunks.back().lines.back().text, QStringLiteral("line 2000"));
    EXPECT_TRUE(working.files[0].isTruncated);
    EXPECT_EQ(working.files[0].insertions, 2500);
    // Removed so that the next reading sees nothing but the three small files.
    QFile::remove(folder.filePath(QStringLiteral("repo/big.txt")));

    folder.writeFile(QStringLiteral("repo/a.txt"), numberedDiffLines(10));
    folder.writeFile(QStringLiteral("repo/b.txt"), numberedDiffLines(10));
    folder.writeFile(QStringLiteral("repo/c.txt"), numberedDiffLines(10));
    // The total of 15 is used up in file order: a.txt takes 10, b.txt gets the 5 that are left,
    // and c.txt gets none. The summary still counts all 30 lines.
    working = changes(100, 15);
    ASSERT_EQ(working.files.size(), 3u);
    EXPECT_EQ(keptLineCount(working.files[0]), 10);
    EXPECT_FALSE(working.files[0].isTruncated);
    EXPECT_EQ(keptLineCount(working.files[1]), 5);
    EXPECT_TRUE(working.files[1].isTruncated);
    EXPECT_TRUE(working.files[2].hunks.empty());
    EXPECT_TRUE(working.files[2].isTruncated);
    EXPECT_EQ(working.files[2].insertions, 10);
    EXPECT_EQ(working.summary, (GitChangeSummary{3, 30, 0}));
}

TEST_F(GitDiffs, AMissingFinalNewlineIsNoLineLeftOut)
{
    // Three lines under a limit of three. Git adds a note about the missing newline to such a
    // diff, and counting that note as a fourth line would wrongly mark the file as cut.
    folder.writeFile(QStringLiteral("repo/exact.txt"), "one\ntwo\nthree");
    const GitWorkingChanges working = changes(3, 3);
    ASSERT_EQ(working.files.size(), 1u);
    EXPECT_EQ(keptLineCount(working.files[0]), 3);
    EXPECT_EQ(working.files[0].hunks[0].lines.back().text, QStringLiteral("three"));
    EXPECT_FALSE(working.files[0].isTruncated);
}
