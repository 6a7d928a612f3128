#include "Git/GitError.h"
#include "Git/LibGit2Error.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryClone.h"
#include "Git/RepositoryWriteConfinement.h"
#include "GitRemoteTesting.h"
#include "ScopedHangGuard.h"
#include "ThreadedTcpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <chrono>

using namespace duzudevi;
using gittesting::git;
using gittesting::revParse;
using gittesting::ThreadedTcpServer;
using testsupport::TemporaryFolder;
using namespace std::chrono_literals;

namespace {

// A bare repository holding one commit of README.md on main, as a remote to
// clone from.
struct CloneSource {
    TemporaryFolder folder;
    QString bare;

    CloneSource()
    {
        const QString work = gittesting::repositoryWithCommit(folder, QStringLiteral("work"));
        bare = folder.filePath(QStringLiteral("remote.git"));
        testsupport::runGit({QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--bare"), work, bare});
    }
};

// libgit2 reads its global configuration from a file in the folder while
// this object lives.
class GlobalGitConfiguration {
public:
    GlobalGitConfiguration(const TemporaryFolder& folder, const QString& text)
    {
        folder.writeFile(QStringLiteral("global/.gitconfig"), text.toUtf8());
        LibGit2Repository::startLibGit2();
        git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_GLOBAL,
                         folder.filePath(QStringLiteral("global")).toUtf8().constData());
    }
    ~GlobalGitConfiguration() { git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_GLOBAL, nullptr); }
    GlobalGitConfiguration(const GlobalGitConfiguration&) = delete;
    GlobalGitConfiguration& operator=(const GlobalGitConfiguration&) = delete;
};

} // namespace

TEST(GitClone, CopiesALocalRepositoryInsideTheWritableFoldersWithOriginSet)
{
    CloneSource source;
    const struct {
        QString copy;
        QString address;
    } cases[] = {
        {QStringLiteral("by-path"), source.bare},
        {QStringLiteral("by-file-address"), QStringLiteral("file://") + source.bare},
    };
    for (const auto& [relativeCopy, address] : cases) {
        const QString copy = source.folder.filePath(relativeCopy);
        LibGit2Repository::clone(address, copy, gittesting::accessInside(source.folder));

        EXPECT_EQ(source.folder.readFile(relativeCopy + QStringLiteral("/README.md")), QByteArray("hello\n"));
        EXPECT_EQ(git(copy, {QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("origin")}).trimmed(),
                  address);
        EXPECT_EQ(git(copy, {QStringLiteral("symbolic-ref"), QStringLiteral("--short"), QStringLiteral("HEAD")}).trimmed(),
                  QStringLiteral("main"));
        EXPECT_EQ(revParse(copy, QStringLiteral("HEAD")), revParse(source.bare, QStringLiteral("main")));
        EXPECT_EQ(revParse(copy, QStringLiteral("origin/main")), revParse(source.bare, QStringLiteral("main")));
        EXPECT_TRUE(git(copy, {QStringLiteral("status"), QStringLiteral("--porcelain")}).isEmpty());
    }
}

TEST(GitClone, RefusesALocalSourceOutsideTheWritableFoldersAndLeavesNoFolder)
{
    CloneSource source;
    TemporaryFolder elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy"));
    for (const QString& address : {source.bare, QStringLiteral("file://") + source.bare}) {
        const QString refusal = gittesting::refusalOf(
            [&] { LibGit2Repository::clone(address, copy, gittesting::accessInside(elsewhere)); });
        EXPECT_TRUE(refusal.contains(QStringLiteral("outside the folders this chat may write"))) << qPrintable(refusal);
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
}

TEST(GitClone, AnAddressRewrittenByTheGlobalConfigurationToAFolderOutsideIsRefused)
{
    CloneSource source;
    TemporaryFolder elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy"));
    const GlobalGitConfiguration rewriting(elsewhere, QStringLiteral("[url \"") + source.folder.path()
                                                          + QStringLiteral("/\"]\n\tinsteadOf = https://example.com/\n"));

    const QString refusal = gittesting::gitRefusal([&] {
        LibGit2Repository::clone(QStringLiteral("https://example.com/remote.git"), copy,
                                 gittesting::accessInside(elsewhere));
    });
    EXPECT_TRUE(refusal.contains(QStringLiteral("outside the folders this chat may write"))) << qPrintable(refusal);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST(GitClone, FailuresNameTheCallAndACancelledCloneMakesNothing)
{
    TemporaryFolder folder;
    folder.makeFolder(QStringLiteral("plain"));
    const QString copy = folder.filePath(QStringLiteral("copy"));
    try {
        LibGit2Repository::clone(folder.filePath(QStringLiteral("plain")), copy, gittesting::accessInside(folder));
        ADD_FAILURE() << "a folder that is no repository was cloned";
    } catch (const LibGit2Error& error) {
        EXPECT_EQ(error.operation(), QStringLiteral("clone"));
        EXPECT_LT(error.libgit2Code(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(copy));

    CloneSource source;
    GitRemoteAccess cancelled = gittesting::accessInside(source.folder);
    cancelled.cancellation.cancel();
    EXPECT_THROW(LibGit2Repository::clone(source.bare, copy, cancelled), CancelledError);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST(GitClone, ASilentServerEndsTheCloneAtTheStallLimit)
{
    ThreadedTcpServer silent(ThreadedTcpServer::staySilent);
    TemporaryFolder folder;
    GitRemoteAccess access;
    access.stallLimit = 300ms;
    const testsupport::ScopedHangGuard guard("a clone from a silent server");
    try {
        LibGit2Repository::clone(QStringLiteral("http://127.0.0.1:") + QString::number(silent.port())
                                     + QStringLiteral("/o/r.git"),
                                 folder.filePath(QStringLiteral("copy")), access);
        ADD_FAILURE() << "a silent server gave a clone";
    } catch (const LibGit2Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("sent nothing for 0.3 seconds"))) << qPrintable(error.message());
    }
}

TEST(GitClone, AServerOffGitHubThatAsksForCredentialsGetsNoTokenAndThePasswordIsHidden)
{
    ThreadedTcpServer asking(ThreadedTcpServer::askForCredentials);
    TemporaryFolder folder;
    gittesting::FakeGitHubCredentials signIn;
    GitRemoteAccess access;
    access.token = QStringLiteral("ghs_secret");
    access.credentials = &signIn;
    const QString address =
        QStringLiteral("http://me:hunter2@127.0.0.1:") + QString::number(asking.port()) + QStringLiteral("/o/r.git");

    const QString refusal = gittesting::refusalOf(
        [&] { LibGit2Repository::clone(address, folder.filePath(QStringLiteral("copy")), access); });
    EXPECT_TRUE(refusal.endsWith(QStringLiteral(" asked for credentials. Only GitHub, over HTTPS, can be signed in to.")))
        << qPrintable(refusal);
    EXPECT_FALSE(refusal.contains(QStringLiteral("hunter2"))) << qPrintable(refusal);
    EXPECT_TRUE(signIn.rejectedTokens.isEmpty());
    EXPECT_FALSE(folder.exists(QStringLiteral("copy")));
}

TEST(GitInitialize, MakesMissingParentsAndAnUnbornMainOrABareRepository)
{
    TemporaryFolder folder;
    const QString working = folder.filePath(QStringLiteral("a/b/project"));
    LibGit2Repository::initialize(working, false);
    EXPECT_EQ(git(working, {QStringLiteral("symbolic-ref"), QStringLiteral("HEAD")}).trimmed(),
              QStringLiteral("refs/heads/main"));
    EXPECT_TRUE(git(working, {QStringLiteral("rev-list"), QStringLiteral("--all")}).isEmpty()) << "no commits yet";
    EXPECT_EQ(git(working, {QStringLiteral("rev-parse"), QStringLiteral("--is-bare-repository")}).trimmed(),
              QStringLiteral("false"));
    EXPECT_TRUE(folder.exists(QStringLiteral("a/b/project/.git/HEAD")));

    const QString bare = folder.filePath(QStringLiteral("c/bare.git"));
    LibGit2Repository::initialize(bare, true);
    EXPECT_EQ(git(bare, {QStringLiteral("rev-parse"), QStringLiteral("--is-bare-repository")}).trimmed(),
              QStringLiteral("true"));
    EXPECT_EQ(git(bare, {QStringLiteral("symbolic-ref"), QStringLiteral("HEAD")}).trimmed(),
              QStringLiteral("refs/heads/main"));
    EXPECT_TRUE(folder.exists(QStringLiteral("c/bare.git/HEAD")));
    EXPECT_FALSE(folder.exists(QStringLiteral("c/bare.git/.git")));
}

// A command may put a link at the clone's destination once the app found the
// name free: the clone then fails and writes nothing where the link leads.
TEST(GitClone, ADestinationSwappedForALinkLeadsNothingElsewhere)
{
    if (!RepositoryWriteConfinement::isAvailable())
        GTEST_SKIP() << "this kernel cannot confine a thread's writes (no Landlock)";
    CloneSource source;
    TemporaryFolder elsewhere;
    const QString copy = source.folder.filePath(QStringLiteral("copy"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), copy));
    EXPECT_ANY_THROW(LibGit2Repository::clone(source.bare, copy, gittesting::accessInside(source.folder)));
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
