#include "Git/LibGit2Error.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryFetch.h"
#include "Git/LibGit2RepositoryPush.h"
#include "GitRemoteTesting.h"
#include "ScopedHangGuard.h"
#include "ThreadedTcpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace duzudevi;
using gittesting::git;
using gittesting::ThreadedTcpServer;
using testsupport::TemporaryFolder;
using namespace std::chrono_literals;

namespace {

// A repository with one commit whose remote "origin" is the address.
QString repositoryWithRemote(const TemporaryFolder& folder, const QString& address)
{
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    git(repository, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), address});
    return repository;
}

QString loopbackAddress(const QString& scheme, const ThreadedTcpServer& server)
{
    return scheme + QStringLiteral("://127.0.0.1:") + QString::number(server.port()) + QStringLiteral("/o/r.git");
}

void fetchOrigin(const QString& repository, const GitRemoteAccess& access)
{
    LibGit2Repository::fetch(repository, QStringLiteral("origin"), access);
}

void pushMain(const QString& repository, const GitRemoteAccess& access)
{
    LibGit2Repository::push(repository, QStringLiteral("main"), std::nullopt, std::nullopt, access);
}

} // namespace

TEST(GitTransferDeadline, ASilentServerEndsFetchAndPushAtTheStallLimit)
{
    ThreadedTcpServer silent(ThreadedTcpServer::staySilent);
    TemporaryFolder folder;
    GitRemoteAccess access;
    access.stallLimit = 300ms;

    for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("git")}) {
        TemporaryFolder scratch;
        const QString repository = repositoryWithRemote(scratch, loopbackAddress(scheme, silent));
        for (const auto& operation : {fetchOrigin, pushMain}) {
            const testsupport::ScopedHangGuard guard("a transfer with a silent server");
            try {
                operation(repository, access);
                ADD_FAILURE() << "a silent server gave a result over " << qPrintable(scheme);
            } catch (const LibGit2Error& error) {
                EXPECT_TRUE(error.message().contains(QStringLiteral("sent nothing for 0.3 seconds")))
                    << qPrintable(error.message());
            }
        }
    }
    EXPECT_GE(silent.connectionCount(), 6);
}

TEST(GitTransferDeadline, AServerThatKeepsSendingSlowlyIsNotTakenForSilent)
{
    // One byte of an answer every 50 ms, then the end: each wait is a
    // twentieth of the limit, the whole answer twice as long as it.
    std::atomic<bool> answerSent = false;
    ThreadedTcpServer trickling([&answerSent](int socket, const std::atomic<bool>& stopping) {
        ThreadedTcpServer::readRequestHead(socket, stopping);
        const QByteArray answer = "HTTP/1.1 200 OK\r\nX-Slow: " + QByteArray(14, 's');
        for (const char byte : answer) {
            std::this_thread::sleep_for(50ms);
            ::send(socket, &byte, 1, MSG_NOSIGNAL);
        }
        answerSent = true;
    });
    TemporaryFolder folder;
    const QString repository = repositoryWithRemote(folder, loopbackAddress(QStringLiteral("http"), trickling));
    GitRemoteAccess access;
    access.stallLimit = 1s;

    const testsupport::ScopedHangGuard guard("a fetch from a trickling server");
    try {
        fetchOrigin(repository, access);
        ADD_FAILURE() << "a cut-off answer gave a result";
    } catch (const LibGit2Error& error) {
        EXPECT_FALSE(error.message().contains(QStringLiteral("sent nothing"))) << qPrintable(error.message());
    }
    EXPECT_TRUE(answerSent) << "the fetch ended before the answer did";
}

TEST(GitTransferDeadline, CancellingEndsATransferThatIsWaitingForBytes)
{
    // A stall limit past the hang limit: only the cancellation ends the fetch.
    ThreadedTcpServer silent(ThreadedTcpServer::staySilent);
    TemporaryFolder folder;
    const QString repository = repositoryWithRemote(folder, loopbackAddress(QStringLiteral("http"), silent));
    GitRemoteAccess access;
    access.stallLimit = 1h;

    std::thread canceller([cancellation = access.cancellation] {
        std::this_thread::sleep_for(300ms);
        cancellation.cancel();
    });
    {
        const testsupport::ScopedHangGuard guard("a cancelled fetch");
        EXPECT_THROW(fetchOrigin(repository, access), CancelledError);
    }
    canceller.join();
}

TEST(GitTransferDeadline, AServerThatAsksForCredentialsOffGitHubIsRefusedByName)
{
    ThreadedTcpServer asking(ThreadedTcpServer::askForCredentials);
    TemporaryFolder folder;
    const QString address = loopbackAddress(QStringLiteral("http"), asking);
    const QString repository = repositoryWithRemote(folder, address);
    gittesting::FakeGitHubCredentials signIn;
    GitRemoteAccess access;
    access.token = QStringLiteral("ghs_secret");
    access.credentials = &signIn;

    for (const auto& operation : {fetchOrigin, pushMain}) {
        const QString refusal = gittesting::gitRefusal([&] { operation(repository, access); });
        EXPECT_TRUE(refusal.endsWith(QStringLiteral(" asked for credentials. Only GitHub, over HTTPS, can be signed in to.")))
            << qPrintable(refusal);
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("http://127.0.0.1:"))) << qPrintable(refusal);
    }
    EXPECT_TRUE(signIn.rejectedTokens.isEmpty());
}
