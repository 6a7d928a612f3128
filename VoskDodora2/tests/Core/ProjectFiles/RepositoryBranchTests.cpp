/*
 * Writes HEAD files of many shapes into temporary folders and checks what RepositoryBranch::read
 * makes of them: a branch name, the start of a commit id, or nothing.
 */
#include "Core/ProjectFiles/RepositoryBranch.h"

#include "TemporaryFolder.h"

#include <QDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::repository_branch_tests {
namespace {

TEST(RepositoryBranch, ReadsTheBranchOrTheShortCommitOfHead)
{
    testsupport::TemporaryFolder folder;
    struct Case {
        QByteArray head;
        std::optional<QString> branch;
    };
    // Whitespace around the line is dropped and slashes in a branch name are kept. A commit id is
    // cut to seven characters, while "abc" is short enough to stay whole. A ref with no name gives
    // an empty string, which is not the same as no value; blank text, invalid UTF-8 and 5000 bytes
    // of "a" give no value.
    const QList<Case> cases{
        {"ref: refs/heads/main\n", QStringLiteral("main")},
        {"ref: refs/heads/feature/x\n", QStringLiteral("feature/x")},
        {"  ref: refs/heads/spaced  \r\n", QStringLiteral("spaced")},
        {"ref: refs/heads/", QString()},
        {"0123456789abcdef0123456789abcdef01234567\n", QStringLiteral("0123456")},
        {"abc", QStringLiteral("abc")},
        {"ref: refs/heads/caf\xc3\xa9\n", QStringLiteral("café")},
        {"", std::nullopt},
        {" \n\t", std::nullopt},
        {"ref: refs/heads/\xff\xfe", std::nullopt},
        {QByteArray(5000, 'a'), std::nullopt},
    };
    int number = 0;
    for (const Case& test : cases) {
        const QString name = QStringLiteral("repo%1").arg(number++);
        folder.writeFile(name + "/.git/HEAD", test.head);
        EXPECT_EQ(RepositoryBranch::read(folder.filePath(name)), test.branch) << test.head.toStdString();
    }
}

TEST(RepositoryBranch, NoBranchWithoutAHeadFileToRead)
{
    testsupport::TemporaryFolder folder;
    folder.makeFolder("plain");
    // A linked working copy: ".git" is a file.
    folder.writeFile("worktree/.git", "gitdir: /elsewhere\n");
    folder.makeFolder("no-head/.git");
    folder.makeFolder("head-folder/.git/HEAD");
    folder.makeFolder("pipe/.git");
    // Opening a pipe for reading normally blocks until someone writes, and nobody does here, so
    // read has to return without waiting on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("pipe/.git/HEAD")).constData(), 0600), 0);
    for (const char* name : {"plain", "worktree", "no-head", "head-folder", "pipe", "missing"})
        EXPECT_EQ(RepositoryBranch::read(folder.filePath(name)), std::nullopt) << name;
}

} // namespace
} // namespace vosk::repository_branch_tests
