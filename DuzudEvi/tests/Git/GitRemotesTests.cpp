#include "Git/LibGit2RepositoryRemotes.h"
#include "GitRemoteTesting.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::git;
using testsupport::TemporaryFolder;

namespace {

void addWithCommandLine(const QString& repository, const QString& name, const QString& url)
{
    git(repository, {QStringLiteral("remote"), QStringLiteral("add"), name, url});
}

} // namespace

TEST(GitRemotes, ListsRemotesByNameWithAddressesAsConfigured)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    EXPECT_TRUE(LibGit2Repository::remotes(repository).empty());

    const QString ssh = QStringLiteral("git@github.com:o/r.git");
    addWithCommandLine(repository, QStringLiteral("upstream"), QStringLiteral("https://example.com/u.git"));
    addWithCommandLine(repository, QStringLiteral("origin"), ssh);
    addWithCommandLine(repository, QStringLiteral("Zeta"), QStringLiteral("https://example.com/z.git"));
    git(repository, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("--push"),
                     QStringLiteral("upstream"), QStringLiteral("https://example.com/push.git")});

    EXPECT_EQ(LibGit2Repository::remotes(repository),
              (std::vector<GitRemote>{
                  {QStringLiteral("Zeta"), QStringLiteral("https://example.com/z.git"), std::nullopt},
                  {QStringLiteral("origin"), ssh, std::nullopt},
                  {QStringLiteral("upstream"), QStringLiteral("https://example.com/u.git"),
                   QStringLiteral("https://example.com/push.git")},
              }));
}

TEST(GitRemotes, AddingChecksTheNameThenTheAddressAndUsesTheDefaultRefspec)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    const QStringList writable = {folder.path()};
    const QString address = QStringLiteral("https://example.com/o/r.git");

    EXPECT_EQ(gittesting::gitRefusal([&] {
                  LibGit2Repository::addRemote(repository, QStringLiteral("my remote"), address, writable);
              }),
              QStringLiteral("'my remote' is not a valid remote name."));
    EXPECT_EQ(gittesting::gitRefusal([&] {
                  LibGit2Repository::addRemote(repository, QStringLiteral("bad..name"), address, writable);
              }),
              QStringLiteral("'bad..name' is not a valid remote name."));

    LibGit2Repository::addRemote(repository, QStringLiteral("origin"), address, writable);
    EXPECT_EQ(git(repository, {QStringLiteral("config"), QStringLiteral("--get"), QStringLiteral("remote.origin.fetch")})
                  .trimmed(),
              QStringLiteral("+refs/heads/*:refs/remotes/origin/*"));
    EXPECT_EQ(gittesting::gitRefusal([&] {
                  LibGit2Repository::addRemote(repository, QStringLiteral("origin"), address, writable);
              }),
              QStringLiteral("A remote named 'origin' already exists."));

    TemporaryFolder elsewhere;
    EXPECT_TRUE(gittesting::gitRefusal([&] {
                    LibGit2Repository::addRemote(repository, QStringLiteral("local"), elsewhere.path(), writable);
                }).contains(QStringLiteral("outside the folders this chat may write")));
    EXPECT_EQ(git(repository, {QStringLiteral("remote")}).trimmed(), QStringLiteral("origin"));
}

TEST(GitRemotes, RemovingARemoteTakesItsRemoteTrackingBranches)
{
    TemporaryFolder folder;
    const QString source = gittesting::repositoryWithCommit(folder, QStringLiteral("source"));
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    addWithCommandLine(repository, QStringLiteral("origin"), source);
    git(repository, {QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")});
    ASSERT_EQ(git(repository, {QStringLiteral("branch"), QStringLiteral("-r")}).trimmed(), QStringLiteral("origin/main"));

    EXPECT_EQ(gittesting::gitRefusal([&] { LibGit2Repository::removeRemote(repository, QStringLiteral("upstream")); }),
              QStringLiteral("No remote named 'upstream'."));
    LibGit2Repository::removeRemote(repository, QStringLiteral("origin"));
    EXPECT_TRUE(git(repository, {QStringLiteral("branch"), QStringLiteral("-r")}).trimmed().isEmpty());
    EXPECT_TRUE(LibGit2Repository::remotes(repository).empty());
}
