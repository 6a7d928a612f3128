/*
 * Checks how repositories are opened and what is read from them: the state of HEAD, the ignore
 * rules and the string arrays handed to libgit2. Each test builds its repository with the git
 * command line in a temporary folder and compares the answers with git's own or with fixed values.
 * Opening is strict, so a subfolder gives an error that names the failed libgit2 call, while
 * finding the root from a subfolder is a separate operation. Bodies passed to the scoped helpers
 * get a handle that is valid during the call.
 */
#include "Git/LibGit2Error.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "Git/LibGit2RepositoryFileChanges.h"
#include "Git/LibGit2RepositoryStatus.h"
#include "GitTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace duzudevi;
using gittesting::git;
using testsupport::TemporaryFolder;

namespace {

// Asks the git command line for the full id, so the expected value does not come from the library
// calls being tested.
QString revisionOf(const QString& repository, const QString& revision)
{
    return git(repository, {QStringLiteral("rev-parse"), revision}).trimmed();
}

} // namespace

TEST(LibGit2Repository, OpensOnlyTheRepositoryFolderItselfAndSaysWhyNot)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    const QString subfolder = folder.makeFolder(QStringLiteral("repo/src"));

    EXPECT_EQ(LibGit2Repository::headSHA(repository), revisionOf(repository, QStringLiteral("HEAD")));
    // The .git folder is accepted as well as the folder that contains it.
    EXPECT_EQ(LibGit2Repository::headSHA(repository + QStringLiteral("/.git")), revisionOf(repository, QStringLiteral("HEAD")));
    try {
        LibGit2Repository::headSHA(subfolder);
        // FAIL records the failure and returns without throwing, so the catch below cannot swallow
        // it.
        FAIL() << "a subfolder opened as a repository";
    } catch (const LibGit2Error& error) {
        EXPECT_EQ(error.operation(), QStringLiteral("repository_open"));
        EXPECT_EQ(error.libgit2Code(), GIT_ENOTFOUND);
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("libgit2 repository_open failed (-3): "))) << qPrintable(error.message());
        // The error has to carry libgit2's own explanation and not the fallback text.
        EXPECT_NE(error.libgit2Message(), QStringLiteral("unknown error"));
    }
    // Unlike opening, this looks upwards, so repo/src leads to repo.
    EXPECT_EQ(LibGit2Repository::repositoryRoot(subfolder, std::nullopt), repository);
}

TEST(LibGit2Repository, TheBodysErrorPassesThroughUnchanged)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    // The result type is spelled out because a body that just throws would otherwise be deduced as
    // void.
    auto failing = [](git_repository*) -> int { throw std::runtime_error("from the body"); };
    EXPECT_THROW(LibGit2Repository::withRepository(repository, failing), std::runtime_error);
    // The handle was given back: the repository opens again at once.
    EXPECT_TRUE(LibGit2Repository::headSHA(repository).has_value());
}

TEST(LibGit2Repository, HeadStatesOfABranchAnUnbornBranchAndADetachedHead)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    const QString unborn = folder.makeFolder(QStringLiteral("unborn"));
    // Without a commit HEAD names trunk, a branch that does not exist yet, so there is a name but
    // no commit or id.
    testsupport::runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("trunk"), unborn});

    LibGit2Repository::withRepository(unborn, [](git_repository* opened) {
        EXPECT_EQ(LibGit2Repository::headState(opened), GitStatus::Head::unborn(QStringLiteral("trunk")));
        EXPECT_EQ(LibGit2Repository::headCommit(opened), nullptr);
    });
    EXPECT_EQ(LibGit2Repository::headSHA(unborn), std::nullopt);

    LibGit2Repository::withRepository(repository, [](git_repository* opened) {
        EXPECT_EQ(LibGit2Repository::headState(opened), GitStatus::Head::branch(QStringLiteral("main")));
        EXPECT_NE(LibGit2Repository::headCommit(opened), nullptr);
    });

    // HEAD~1 needs a second commit to step back from.
    gittesting::commitAll(repository, QStringLiteral("Second"));
    git(repository, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach"), QStringLiteral("HEAD~1")});
    const QString detachedAt = revisionOf(repository, QStringLiteral("HEAD"));
    LibGit2Repository::withRepository(repository, [&](git_repository* opened) {
        // A detached head is shown by the first seven hex digits, while headSHA below still
        // returns the whole id.
        EXPECT_EQ(LibGit2Repository::headState(opened), GitStatus::Head::detached(detachedAt.left(7)));
    });
    EXPECT_EQ(LibGit2Repository::headSHA(repository), detachedAt);
}

TEST(LibGit2Repository, TheIgnoreTestAddsTheSlashOfFolders)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    folder.writeFile(QStringLiteral("repo/.gitignore"), "build/\n*.log\n");
    folder.makeFolder(QStringLiteral("repo/build"));

    // Each case is a path, whether the caller says it is a folder, and the expected answer. The
    // pattern "build/" matches folders, so "build" needs the flag to match, while "build/" matches
    // even with the flag false because of its own slash. "logs" stays visible since "*.log" needs
    // the dot.
    const std::tuple<const char*, bool, bool> cases[] = {
        {"build", true, true},     {"build/", true, true},         {"build/", false, true},
        {"src/app.log", false, true}, {"src/app.txt", false, false}, {"logs", true, false},
    };
    // The body's result comes back through withIgnoreCheck, which shows here that the body ran.
    const bool ran = LibGit2Repository::withIgnoreCheck(repository, [&](const LibGit2Repository::IgnoreTest& isIgnored) {
        for (const auto& [path, isFolder, expected] : cases)
            EXPECT_EQ(isIgnored(QString::fromUtf8(path), isFolder), expected) << path << " folder " << isFolder;
        return true;
    });
    EXPECT_TRUE(ran);
    // The temporary folder contains the repository but is not one itself, so opening it fails.
    EXPECT_THROW(LibGit2Repository::withIgnoreCheck(folder.path(), [](const LibGit2Repository::IgnoreTest&) { return 0; }),
                 LibGit2Error);
}

TEST(LibGit2Repository, CStringArraysCopyEachStringAndCountThem)
{
    // A name outside ASCII checks the UTF-8 conversion, and the null string has to stay in the
    // array as an empty entry instead of shortening it.
    const QStringList strings{QStringLiteral("src/ä.txt"), QString(), QStringLiteral("refs/heads/main:refs/heads/main")};
    LibGit2Repository::withCStringArray(strings, [&](git_strarray array) {
        // A wrong count ends the lambda here, before the loop could index past the end of strings.
        ASSERT_EQ(array.count, 3u);
        for (size_t index = 0; index < array.count; ++index)
            EXPECT_EQ(QString::fromUtf8(array.strings[index]), strings[qsizetype(index)]);
    });
    LibGit2Repository::withCStringArray({}, [](git_strarray array) { EXPECT_EQ(array.count, 0u); });
}

TEST(LibGit2Repository, EveryOperationOnASubfolderFailsToOpenIt)
{
    TemporaryFolder folder;
    gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    const QString subfolder = folder.makeFolder(QStringLiteral("repo/src"));
    // Each operation opens the repository by itself, so each is tried separately for the same
    // strict opening.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"status", [&] { LibGit2Repository::status(subfolder); }},
        {"diff", [&] { LibGit2Repository::diff(subfolder, GitDiffTarget::unstaged(), {}); }},
        {"workingChangeSummary", [&] { LibGit2Repository::workingChangeSummary(subfolder); }},
        {"fileChanges", [&] { LibGit2Repository::fileChanges(subfolder, 10, 10); }},
        {"headSHA", [&] { LibGit2Repository::headSHA(subfolder); }},
        {"withIgnoreCheck", [&] { LibGit2Repository::withIgnoreCheck(subfolder, [](const auto&) { return 0; }); }},
    };
    for (const auto& [name, operation] : operations) {
        try {
            operation();
            // ADD_FAILURE lets the loop go on to the remaining operations, where FAIL would leave
            // the test.
            ADD_FAILURE() << name << " opened a subfolder";
        } catch (const LibGit2Error& error) {
            EXPECT_EQ(error.operation(), QStringLiteral("repository_open")) << name;
        }
    }
}
