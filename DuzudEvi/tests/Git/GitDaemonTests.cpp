/*
 * Pushes and fetches through a real git daemon on the loopback address, so that transfers take the
 * network path instead of reading a local folder. The daemon serves a temporary folder for as long
 * as its object lives, and its constructor waits for it to accept connections. The test then goes
 * through one exchange in order: a first push, a fetch of somebody else's commit, and a push that
 * a hook on the serving side turns down.
 */
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryFetch.h"
#include "Git/LibGit2RepositoryPush.h"
#include "GitRemoteTesting.h"
#include "RunTask.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace duzudevi;
using gittesting::git;
using gittesting::revParse;
using testsupport::TemporaryFolder;

namespace {

// Binds to port zero, which lets the system pick a free port, then asks the socket which one it
// got and closes it so that the daemon can listen there.
int unusedLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// "git daemon" serving the folder's repositories over git:// on loopback,
// pushes allowed, for transfers through the network code path. The "git"
// wrapper runs "git-daemon" as its child, which forks one child a connection:
// all of them share a process group of their own, which ends whole.
class GitDaemon {
public:
    explicit GitDaemon(const QString& basePath)
        : m_port(unusedLoopbackPort())
    {
        // Runs in the child before git is executed and makes it the leader of a new process group.
        // The group's id is then the child's own process id, and children it forks later join the
        // same group.
        m_daemon.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_daemon.start(QStringLiteral("git"),
                       {QStringLiteral("daemon"), QStringLiteral("--listen=127.0.0.1"),
                        QStringLiteral("--port=") + QString::number(m_port), QStringLiteral("--base-path=") + basePath,
                        QStringLiteral("--export-all"), QStringLiteral("--enable=receive-pack"),
                        QStringLiteral("--reuseaddr"), basePath});
        // The process id is zero until the process has started, so it can't be read before this
        // wait.
        m_daemon.waitForStarted();
        m_group = static_cast<pid_t>(m_daemon.processId());
        // A started process need not be listening yet, and a push sent too early would be refused
        // the connection.
        testsupport::waitUntil([this] { return isListening(); });
    }

    ~GitDaemon()
    {
        // A daemon that never started has no group; kill(-0) would end the test's own.
        if (m_group > 0)
            ::kill(-m_group, SIGKILL);
        // Collects the killed process, so that the QProcess member is not destroyed while it still
        // runs.
        m_daemon.waitForFinished();
    }

    // The repository is given relative to the base path: "served.git" leads to the folder of that
    // name inside the served one.
    QString address(const QString& repository) const
    {
        return QStringLiteral("git://127.0.0.1:") + QString::number(m_port) + u'/' + repository;
    }

private:
    bool isListening() const
    {
        // A fresh socket for each attempt, closed again on return, so no probe leaves a connection
        // open.
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
        return probe.waitForConnected(100);
    }

    // Has to be set before the constructor's body, which puts it on the daemon's command line.
    int m_port;
    QProcess m_daemon;
    pid_t m_group = 0;
};

// The default access names no writable folders, which is enough here because the remote is a
// network address, not a local folder.
GitPushResult pushMain(const QString& repository)
{
    return LibGit2Repository::push(repository, QStringLiteral("main"), std::nullopt, std::nullopt, GitRemoteAccess{});
}

} // namespace

TEST(GitDaemonTransfer, FetchesAndPushesOverTheNetworkAndQuotesTheServersRejection)
{
    TemporaryFolder folder;
    const QString bare = gittesting::bareRepository(folder, QStringLiteral("served.git"));
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    GitDaemon daemon(folder.path());
    git(repository, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                     daemon.address(QStringLiteral("served.git"))});

    const GitPushResult pushed = pushMain(repository);
    // The branch had no upstream yet, so the first push also sets one.
    EXPECT_EQ(pushed.upstreamSet, QStringLiteral("origin/main"));
    EXPECT_EQ(revParse(bare, QStringLiteral("main")), revParse(repository, QStringLiteral("main")));

    const QString other = folder.filePath(QStringLiteral("other"));
    // This clone uses the folder path directly, so the commit reaches the served repository
    // without passing through the daemon.
    testsupport::runGit({QStringLiteral("clone"), QStringLiteral("-q"), bare, other});
    folder.writeFile(QStringLiteral("other/theirs.txt"), "theirs\n");
    gittesting::commitAll(other, QStringLiteral("Theirs"));
    git(other, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
    const GitFetchResult fetched = LibGit2Repository::fetch(repository, QStringLiteral("origin"), GitRemoteAccess{});
    // The old value is what the push reported as new, and both sides are abbreviated to seven
    // characters.
    EXPECT_EQ(fetched.updates, (std::vector<GitRefUpdate>{{QStringLiteral("origin/main"), pushed.newSHA,
                                                           revParse(bare, QStringLiteral("main")).left(7)}}));

    // Takes in the fetched commit first. Otherwise the next push would be turned down for being
    // behind, and the hook would not be what is tested.
    git(repository, {QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--ff-only"), QStringLiteral("origin/main")});
    folder.writeFile(QStringLiteral("repo/mine.txt"), "mine\n");
    gittesting::commitAll(repository, QStringLiteral("Mine"));
    // Git runs this hook on the receiving side for each pushed reference, and a non-zero exit
    // declines the update.
    const QString hook = folder.writeFile(QStringLiteral("served.git/hooks/update"),
                                          "#!/bin/sh\necho protected >&2\nexit 1\n");
    // Git skips a hook that isn't executable, and the push would then go through.
    QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString refusal = gittesting::gitRefusal([&] { pushMain(repository); });
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("origin rejected the push to main (hook declined)"))) << qPrintable(refusal);
    EXPECT_TRUE(refusal.endsWith(QStringLiteral("). If the remote has commits this branch does not, pull first; this "
                                                "tool never force-pushes.")))
        << qPrintable(refusal);
    EXPECT_NE(revParse(bare, QStringLiteral("main")), revParse(repository, QStringLiteral("main")));
}
