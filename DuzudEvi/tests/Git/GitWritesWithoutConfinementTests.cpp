#include "Git/GitError.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryBranches.h"
#include "Git/LibGit2RepositoryClone.h"
#include "Git/LibGit2RepositoryCommit.h"
#include "Git/LibGit2RepositoryRemotes.h"
#include "Git/RepositoryWriteConfinement.h"
#include "GitTesting.h"

#include "FolderSnapshot.h"
#include "LandlockDenial.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace duzudevi;
using testsupport::LandlockDenial;

namespace {

QString qs(const char* text)
{
    return QString::fromUtf8(text);
}

// The agent's repository "evil" with links inside its git folder to the
// person's files outside it (a missing login script as its settings, a file
// as its index, a folder as its branches), and a clean repository of the
// person's beside it.
struct LinkedGitFolder {
    testsupport::TemporaryFolder folder;
    QString home = folder.makeFolder(qs("home"));
    QString evil = gittesting::repositoryWithCommit(folder, qs("orbit/evil"));
    QString clean = gittesting::repositoryWithCommit(folder, qs("orbit/clean"));

    LinkedGitFolder()
    {
        folder.writeFile(qs("home/victim-index"), "the person's file\n");
        folder.makeFolder(qs("home/refs"));
        const QString gitFolder = evil + qs("/.git");
        QFile::remove(gitFolder + qs("/config"));
        QFile::link(home + qs("/.bash_profile"), gitFolder + qs("/config"));
        QFile::remove(gitFolder + qs("/index"));
        QFile::link(home + qs("/victim-index"), gitFolder + qs("/index"));
        QFile::rename(gitFolder + qs("/refs/heads"), gitFolder + qs("/refs/heads-aside"));
        QFile::link(home + qs("/refs"), gitFolder + qs("/refs/heads"));
        folder.writeFile(qs("orbit/evil/more.txt"), "more\n");
    }
};

// Whether the write is refused with the kernel's sentence; says which was not.
bool isRefusedForTheKernel(const char* name, const std::function<void()>& write)
{
    try {
        write();
    } catch (const GitError& error) {
        if (error.message() == RepositoryWriteConfinement::unconfinedRefusal().message())
            return true;
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(error.message()));
        return false;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
        return false;
    }
    std::fprintf(stderr, "%s: was made\n", name);
    return false;
}

// In a process of its own with Landlock denied: every write is refused with
// the kernel's sentence, nothing outside the repository changes, and reads
// still work where the kernel has no Landlock at all.
[[noreturn]] void writeWithLandlockDenied(LandlockDenial denial, const LinkedGitFolder& at)
{
    const testsupport::FolderSnapshot home(at.home);
    if (!testsupport::denyLandlock(denial))
        std::_Exit(2);
    bool refused = isRefusedForTheKernel("remote add", [&] {
        LibGit2Repository::addRemote(at.evil, qs("mine"), qs("https://example.com/$(touch pwned).git"), {});
    });
    refused &= isRefusedForTheKernel("commit", [&] {
        LibGit2Repository::commit(at.evil, {}, qs("Take over"), qs("A"), qs("a@example.com"));
    });
    refused &= isRefusedForTheKernel("branch", [&] { LibGit2Repository::createBranch(at.clean, qs("side"), std::nullopt); });
    refused &= isRefusedForTheKernel("init", [&] { LibGit2Repository::initialize(at.home + qs("/fresh"), false); });
    const bool untouched = home.changes().isEmpty() && !QFile::exists(at.home + qs("/fresh/.git"));
    const bool readable = denial != LandlockDenial::unavailable || LibGit2Repository::headSHA(at.clean).has_value();
    if (!untouched)
        std::fprintf(stderr, "changed outside: %s\n", qPrintable(home.changes().join(u' ')));
    // No destructor runs after _Exit: this process's own folder goes first.
    QDir(at.folder.path()).removeRecursively();
    std::_Exit(refused && untouched && readable ? 0 : 1);
}

class GitWritesWithoutConfinement : public ::testing::TestWithParam<LandlockDenial> {};

} // namespace

TEST_P(GitWritesWithoutConfinement, AreRefusedAndLeadNoWriteOutside)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const LinkedGitFolder at;
    EXPECT_EXIT(writeWithLandlockDenied(GetParam(), at), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Kernels, GitWritesWithoutConfinement,
                         ::testing::Values(LandlockDenial::unavailable, LandlockDenial::failingRestriction),
                         [](const ::testing::TestParamInfo<LandlockDenial>& denial) {
                             return std::string(denial.param == LandlockDenial::unavailable ? "WithoutLandlock"
                                                                                             : "WithFailingRestriction");
                         });
