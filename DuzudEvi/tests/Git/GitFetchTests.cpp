/*
 * Fetches between two repositories in a temporary folder and checks both the reported updates and
 * the remote-tracking branches left in the clone. Since the remote is a local folder, each fetch
 * also passes the folders it may use, and a remote outside them is refused. The tests for refusal
 * and cancellation first make sure there is something to fetch or reach, so an unchanged clone
 * shows that nothing was transferred.
 */
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryFetch.h"
#include "GitRemoteTesting.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::git;
using gittesting::revParse;
using testsupport::TemporaryFolder;

namespace {

// A repository with two branches, and a clone of it whose origin is the
// first (both inside the folder).
struct FetchFixture {
    // Declared first, because the source repository is created inside it by the next member's
    // initializer.
    TemporaryFolder folder;
    QString source = gittesting::repositoryWithCommit(folder, QStringLiteral("source"));
    QString clone;

    FetchFixture()
    {
        // Comes before the clone, so that the clone starts out knowing origin/old-feature and can
        // later report it as pruned.
        git(source, {QStringLiteral("branch"), QStringLiteral("old-feature")});
        clone = folder.filePath(QStringLiteral("clone"));
        testsupport::runGit({QStringLiteral("clone"), QStringLiteral("-q"), source, clone});
    }

    QString shortSHA(const QString& repository, const QString& revision) const
    {
        // Seven characters is the length in which updates report commits.
        return revParse(repository, revision).left(7);
    }

    GitFetchResult fetchOrigin() const
    {
        // Access covers the folder holding both repositories. With the clone alone, the source
        // would count as outside.
        return LibGit2Repository::fetch(clone, QStringLiteral("origin"), gittesting::accessInside(folder));
    }
};

} // namespace

TEST(GitFetch, ReportsNewMovedAndPrunedBranchesByNameAndNothingWhenUpToDate)
{
    FetchFixture fixture;
    // The clone has just been made, so there is nothing to move yet.
    const GitFetchResult unchanged = fixture.fetchOrigin();
    EXPECT_EQ(unchanged.remote, QStringLiteral("origin"));
    EXPECT_TRUE(unchanged.updates.empty()) << "origin/HEAD is symbolic and never reported";

    // Both are read before the source changes: main is about to move, and old-feature can't be
    // looked up by name once it is deleted.
    const QString oldMain = fixture.shortSHA(fixture.source, QStringLiteral("main"));
    const QString oldFeature = fixture.shortSHA(fixture.source, QStringLiteral("old-feature"));
    fixture.folder.writeFile(QStringLiteral("source/more.txt"), "more\n");
    gittesting::commitAll(fixture.source, QStringLiteral("More"));
    git(fixture.source, {QStringLiteral("branch"), QStringLiteral("a-new")});
    git(fixture.source, {QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("old-feature")});
    // Git doesn't prune unless told to. Without this setting origin/old-feature would stay in the
    // clone and be missing from the updates.
    git(fixture.clone, {QStringLiteral("config"), QStringLiteral("remote.origin.prune"), QStringLiteral("true")});

    const QString newMain = fixture.shortSHA(fixture.source, QStringLiteral("main"));
    const GitFetchResult moved = fixture.fetchOrigin();
    // The updates come in order of name. A missing old value means a new branch, a missing new
    // value means a pruned one, and two values mean a branch that moved.
    EXPECT_EQ(moved.updates, (std::vector<GitRefUpdate>{
                                 {QStringLiteral("origin/a-new"), std::nullopt, newMain},
                                 {QStringLiteral("origin/main"), oldMain, newMain},
                                 {QStringLiteral("origin/old-feature"), oldFeature, std::nullopt},
                             }));
    EXPECT_EQ(revParse(fixture.clone, QStringLiteral("origin/main")), revParse(fixture.source, QStringLiteral("main")));
    // Fetching again reports nothing, so the updates describe this one fetch and not a difference
    // that stays.
    EXPECT_TRUE(fixture.fetchOrigin().updates.empty());
}

TEST(GitFetch, FetchesOneRefspecIntoTheGivenReference)
{
    FetchFixture fixture;
    fixture.folder.writeFile(QStringLiteral("source/more.txt"), "more\n");
    gittesting::commitAll(fixture.source, QStringLiteral("More"));

    // The part before the colon is read from the remote and the part after it is written in the
    // clone, here to a reference that did not exist before.
    LibGit2Repository::fetchRefspec(fixture.clone, QStringLiteral("origin"),
                                    QStringLiteral("refs/heads/main:refs/remotes/origin/only-main"),
                                    gittesting::accessInside(fixture.folder));
    EXPECT_EQ(revParse(fixture.clone, QStringLiteral("origin/only-main")),
              revParse(fixture.source, QStringLiteral("main")));
}

TEST(GitFetch, RefusesUnknownRemotesAndLocalRemotesOutsideTheWritableFolders)
{
    FetchFixture fixture;
    EXPECT_EQ(gittesting::gitRefusal([&] {
                  LibGit2Repository::fetch(fixture.clone, QStringLiteral("upstream"),
                                           gittesting::accessInside(fixture.folder));
              }),
              QStringLiteral("No remote named 'upstream'."));

    GitRemoteAccess elsewhere;
    // The clone itself is writable, but the source lies next to it and not inside it, so reading
    // from that remote is refused.
    elsewhere.writableFolders = {fixture.clone};
    const QString before = revParse(fixture.clone, QStringLiteral("origin/main"));
    // Gives the source a commit the clone lacks. Without it origin/main would stay the same even
    // if the fetch had run.
    fixture.folder.writeFile(QStringLiteral("source/more.txt"), "more\n");
    gittesting::commitAll(fixture.source, QStringLiteral("More"));
    EXPECT_TRUE(gittesting::gitRefusal([&] { LibGit2Repository::fetch(fixture.clone, QStringLiteral("origin"), elsewhere); })
                    .contains(QStringLiteral("outside the folders this chat may write")));
    EXPECT_EQ(revParse(fixture.clone, QStringLiteral("origin/main")), before);
}

TEST(GitFetch, ACancelledCallFetchesNothing)
{
    FetchFixture fixture;
    fixture.folder.writeFile(QStringLiteral("source/more.txt"), "more\n");
    gittesting::commitAll(fixture.source, QStringLiteral("More"));
    const QString before = revParse(fixture.clone, QStringLiteral("origin/main"));

    GitRemoteAccess access = gittesting::accessInside(fixture.folder);
    // Cancelled before the call starts, so the call has to check for it before it moves any
    // reference. It ends in CancelledError and not in a refusal with a message.
    access.cancellation.cancel();
    EXPECT_THROW(LibGit2Repository::fetch(fixture.clone, QStringLiteral("origin"), access), CancelledError);
    EXPECT_EQ(revParse(fixture.clone, QStringLiteral("origin/main")), before);
}

TEST(GitFetch, AnAddressRewrittenByConfigurationToAFolderOutsideIsRefused)
{
    FetchFixture fixture;
    TemporaryFolder elsewhere;
    const QString outside = gittesting::repositoryWithCommit(elsewhere, QStringLiteral("outside"));
    git(fixture.clone, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("rewritten"),
                        QStringLiteral("https://example.com/outside")});
    // Git replaces the matching start of an address with the folder in the setting's name, so this
    // remote ends up at the repository called "outside". The address as configured looks like a
    // network one, so the folder rule has to be applied to the rewritten address.
    git(fixture.clone, {QStringLiteral("config"), QStringLiteral("url.") + elsewhere.path() + QStringLiteral("/.insteadOf"),
                        QStringLiteral("https://example.com/")});

    const QString refusal = gittesting::gitRefusal([&] {
        LibGit2Repository::fetch(fixture.clone, QStringLiteral("rewritten"), gittesting::accessInside(fixture.folder));
    });
    EXPECT_TRUE(refusal.contains(QStringLiteral("outside the folders this chat may write"))) << qPrintable(refusal);
    // Besides the refusal, no branch of that remote may have been created in the clone.
    EXPECT_TRUE(git(fixture.clone, {QStringLiteral("branch"), QStringLiteral("-r"), QStringLiteral("--list"),
                                    QStringLiteral("rewritten/*")})
                    .trimmed()
                    .isEmpty());
}
