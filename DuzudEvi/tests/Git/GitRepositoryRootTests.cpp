#include "Git/GitManager.h"
#include "Git/LibGit2Repository.h"
#include "GitCommandLine.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace duzudevi;
using testsupport::initRepository;
using testsupport::runGit;

namespace {

void makeLink(const testsupport::TemporaryFolder& folder, const QString& target, const QString& linkPath)
{
    if (!QFile::link(target, folder.filePath(linkPath)))
        throw std::runtime_error("could not link " + linkPath.toStdString());
}

} // namespace

TEST(GitRepositoryRoot, FindsTheEnclosingTopButNeverTheTopItself)
{
    testsupport::TemporaryFolder folder;
    const QString repository = initRepository(folder, "repo");
    folder.makeFolder("repo/src/deep");
    folder.writeFile("repo/src/deep/main.cpp", "int main() {}\n");
    folder.makeFolder("plain/sub");
    folder.makeFolder("bare.git");
    runGit({"init", "-q", "--bare", folder.filePath("bare.git")});
    makeLink(folder, folder.filePath("repo/src"), "source-link");
    makeLink(folder, repository, "repository-link");

    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"repo", std::nullopt},
        {"repo/src", repository},
        {"repo/src/deep/", repository},
        {"repo/src/deep/main.cpp", repository},
        {"repo/src/./deep/..", repository},
        {"repo/.git/refs", repository},
        {"plain/sub", std::nullopt},
        {"bare.git", std::nullopt},
        {"bare.git/refs", std::nullopt},
        {"source-link", repository},
        {"source-link/deep", repository},
        {"repository-link", std::nullopt},
    };
    for (const auto& [relativePath, expected] : cases)
        EXPECT_EQ(GitManager::repositoryRoot(folder.filePath(relativePath)), expected) << relativePath;
}

TEST(GitRepositoryRoot, AFolderHoldingAnyGitEntryIsATopEvenWhenItIsNoRepository)
{
    testsupport::TemporaryFolder folder;
    const QString outer = initRepository(folder, "outer");
    folder.writeFile("outer/inner/.git", "gitdir: /nowhere\n");
    folder.makeFolder("outer/dangling");
    makeLink(folder, folder.filePath("missing"), "outer/dangling/.git");
    folder.makeFolder("outer/inner-sub");

    EXPECT_EQ(GitManager::repositoryRoot(folder.filePath("outer/inner")), std::nullopt);
    EXPECT_EQ(GitManager::repositoryRoot(folder.filePath("outer/dangling")), std::nullopt);
    EXPECT_EQ(GitManager::repositoryRoot(folder.filePath("outer/inner-sub")), outer);
}

TEST(GitRepositoryRoot, ARepositoryWhoseWorkingFolderLiesElsewhereDoesNotEncloseTheFolder)
{
    testsupport::TemporaryFolder folder;
    const QString repository = initRepository(folder, "repo");
    const QString elsewhere = folder.makeFolder("elsewhere");
    runGit({"-C", repository, "config", "core.worktree", elsewhere});
    folder.makeFolder("repo/sub");

    EXPECT_EQ(LibGit2Repository::repositoryRoot(folder.filePath("repo/sub"), std::nullopt), elsewhere);
    EXPECT_EQ(GitManager::repositoryRoot(folder.filePath("repo/sub")), std::nullopt);
}

TEST(GitRepositoryRoot, BelowTheHomeFolderTheSearchStopsAtHome)
{
    testsupport::TemporaryFolder folder;
    const QString home = initRepository(folder, "home");
    const QString work = initRepository(folder, "home/work/app");
    folder.makeFolder("home/projects/site");
    folder.makeFolder("home/work/app/src");
    const QString outside = initRepository(folder, "outside");
    folder.makeFolder("outside/sub");
    makeLink(folder, folder.filePath("home/projects/site"), "outside-link-into-home");
    const testsupport::ScopedEnvironmentVariable scopedHome("HOME", QFile::encodeName(home));

    // The dotfiles repository at home is never found for folders below it.
    EXPECT_EQ(GitManager::repositoryRoot(folder.filePath("home/projects/site")), std::nullopt);
    // Reached through a link from outside, the folder still lies below home.
    EXPECT_EQ(GitManager::repositoryRoot(folder.filePath("outside-link-into-home")), std::nullopt);
    EXPECT_EQ(GitManager::repositoryRoot(folder.filePath("home/work/app/src")), work);
    EXPECT_EQ(GitManager::repositoryRoot(folder.filePath("outside/sub")), outside);
}

TEST(GitRepositoryRoot, TheCeilingStopsTheUpwardSearch)
{
    testsupport::TemporaryFolder folder;
    const QString repository = initRepository(folder, "parent/repo");
    const QString deep = folder.makeFolder("parent/repo/src/deep");

    EXPECT_EQ(LibGit2Repository::repositoryRoot(deep, std::nullopt), repository);
    EXPECT_EQ(LibGit2Repository::repositoryRoot(deep, folder.filePath("parent")), repository);
    EXPECT_EQ(LibGit2Repository::repositoryRoot(deep, folder.filePath("parent/./repo/src/")), std::nullopt);
    EXPECT_EQ(LibGit2Repository::repositoryRoot(repository, std::nullopt), repository);
}
