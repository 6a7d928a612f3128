#include "Foundation/Paths.h"
#include "Git/GitHubWebHost.h"
#include "Git/LibGit2RemoteContext.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryRemoteAddress.h"
#include "Git/LocalRemoteCheck.h"
#include "GitRemoteTesting.h"

#include <QFile>
#include <gtest/gtest.h>

#include <git2/sys/credential.h>

using namespace duzudevi;
using gittesting::git;
using testsupport::TemporaryFolder;

namespace {

const QString hub = GitHubWebHost::host();

QString gitConfig(const QString& repository, const QString& key)
{
    return git(repository, {QStringLiteral("config"), QStringLiteral("--get"), key}).trimmed();
}

struct CredentialAnswer {
    int result = 0;
    QString userName;
    QString password;
};

CredentialAnswer askCredentials(LibGit2Repository::RemoteContext& context, const QString& url,
                                unsigned int allowed = GIT_CREDENTIAL_USERPASS_PLAINTEXT | GIT_CREDENTIAL_SSH_KEY)
{
    git_credential* credential = nullptr;
    CredentialAnswer answer;
    answer.result = LibGit2Repository::credentials(&credential, url.toUtf8().constData(), "someone", allowed, &context);
    if (credential != nullptr) {
        const auto* plain = reinterpret_cast<git_credential_userpass_plaintext*>(credential);
        answer.userName = QString::fromUtf8(plain->username);
        answer.password = QString::fromUtf8(plain->password);
        git_credential_free(credential);
    }
    return answer;
}

} // namespace

TEST(GitRemoteAddress, GitHubSSHAddressesBecomeHTTPSAndNothingElseDoes)
{
    EXPECT_EQ(LibGit2Repository::gitHubHTTPSAddress(QStringLiteral(" git@") + hub + QStringLiteral(":owner/repo.git\t")),
              QStringLiteral("https://") + hub + QStringLiteral("/owner/repo.git"));
    EXPECT_EQ(LibGit2Repository::gitHubHTTPSAddress(QStringLiteral("ssh://git@") + hub + QStringLiteral("/owner/repo")),
              QStringLiteral("https://") + hub + QStringLiteral("/owner/repo"));

    const QStringList unchanged = {
        QStringLiteral("git@") + hub + u':',
        QStringLiteral("git@gitlab.com:owner/repo.git"),
        QStringLiteral("git@") + hub.toUpper() + QStringLiteral(":owner/repo.git"),
        QStringLiteral("https://") + hub + QStringLiteral("/owner/repo.git"),
        QStringLiteral("\ngit@") + hub + QStringLiteral(":owner/repo.git"),
    };
    for (const QString& address : unchanged)
        EXPECT_EQ(LibGit2Repository::gitHubHTTPSAddress(address), std::nullopt) << qPrintable(address);
}

TEST(GitRemoteAddress, OnlyHTTPSOnGitHubsWebHostCountsAsGitHub)
{
    EXPECT_TRUE(GitHubWebHost::isHTTPSAddress(QStringLiteral("HTTPS://") + hub.toUpper() + QStringLiteral("/o/r.git")));
    EXPECT_FALSE(GitHubWebHost::isHTTPSAddress(QStringLiteral("http://") + hub + QStringLiteral("/o/r.git")));
    EXPECT_FALSE(GitHubWebHost::isHTTPSAddress(QStringLiteral("https://api.") + hub + QStringLiteral("/o/r.git")));
    EXPECT_FALSE(GitHubWebHost::isHTTPSAddress(QStringLiteral("git@") + hub + QStringLiteral(":o/r.git")));
    EXPECT_FALSE(GitHubWebHost::isHTTPSAddress(QStringLiteral("https://example.com/o/r.git")));
}

TEST(GitRemoteAddress, TheTokenGoesOnceAndOnlyToGitHubOverHTTPS)
{
    LibGit2Repository::startLibGit2();
    const QString gitHubURL = QStringLiteral("https://") + hub + QStringLiteral("/o/r.git");
    gittesting::FakeGitHubCredentials signIn;
    GitRemoteAccess access;
    access.token = QStringLiteral("ghs_secret");
    access.credentials = &signIn;

    LibGit2Repository::RemoteContext context(access);
    const CredentialAnswer first = askCredentials(context, gitHubURL);
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.userName, QStringLiteral("x-access-token"));
    EXPECT_EQ(first.password, QStringLiteral("ghs_secret"));
    EXPECT_FALSE(context.authFailure.has_value());

    // A second request means GitHub refused the token.
    EXPECT_EQ(askCredentials(context, gitHubURL).result, GIT_EUSER);
    EXPECT_EQ(context.authFailure, GitError::credentialsRejected());
    EXPECT_EQ(signIn.rejectedTokens, QStringList{QStringLiteral("ghs_secret")});
    EXPECT_EQ(context.credentialRequests, 2);

    LibGit2Repository::RemoteContext keyOnly(access);
    EXPECT_EQ(askCredentials(keyOnly, gitHubURL, GIT_CREDENTIAL_SSH_KEY).result, GIT_EUSER);
    EXPECT_EQ(keyOnly.authFailure, GitError::credentialsRejected());
    EXPECT_EQ(signIn.rejectedTokens.size(), 2);

    GitRemoteAccess signedOut;
    signedOut.credentials = &signIn;
    LibGit2Repository::RemoteContext withoutToken(signedOut);
    EXPECT_EQ(askCredentials(withoutToken, gitHubURL).result, GIT_EUSER);
    EXPECT_EQ(withoutToken.authFailure, GitError::signInRequired());
    EXPECT_EQ(signIn.rejectedTokens.size(), 2) << "no token, nothing to report as refused";

    for (const QString& elsewhere : {QStringLiteral("https://example.com/o/r.git"),
                                     QStringLiteral("http://") + hub + QStringLiteral("/o/r.git")}) {
        LibGit2Repository::RemoteContext other(access);
        const CredentialAnswer answer = askCredentials(other, elsewhere);
        EXPECT_EQ(answer.result, GIT_EUSER);
        EXPECT_TRUE(answer.password.isEmpty());
        EXPECT_EQ(other.authFailure, GitError::refused(elsewhere + QStringLiteral(
                                                           " asked for credentials. Only GitHub, over HTTPS, can be "
                                                           "signed in to.")));
    }

    LibGit2Repository::RemoteContext withPassword(access);
    askCredentials(withPassword, QStringLiteral("https://me:hunter2@example.com/o/r.git"));
    EXPECT_EQ(withPassword.authFailure, GitError::refused(QStringLiteral(
                                            "https://me:***@example.com/o/r.git asked for credentials. Only GitHub, "
                                            "over HTTPS, can be signed in to.")));

    git_credential* none = nullptr;
    EXPECT_EQ(LibGit2Repository::credentials(&none, gitHubURL.toUtf8().constData(), nullptr,
                                             GIT_CREDENTIAL_USERPASS_PLAINTEXT, nullptr),
              GIT_PASSTHROUGH);
}

TEST(GitRemoteAddress, AnOpenedRemoteUsesHTTPSForGitHubSSHWithoutChangingTheConfiguration)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    const QString https = QStringLiteral("https://example.com/o/r.git");
    const QString ssh = QStringLiteral("git@") + hub + QStringLiteral(":o/r.git");
    git(repository, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), https});
    git(repository, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("--push"),
                     QStringLiteral("origin"), ssh});
    git(repository, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("hub"), ssh});

    LibGit2Repository::withRepository(repository, [&](git_repository* handle) {
        const auto origin = LibGit2Repository::openRemote(QStringLiteral("origin"), handle, {});
        EXPECT_EQ(QString::fromUtf8(git_remote_url(origin.get())), https);
        EXPECT_EQ(QString::fromUtf8(git_remote_pushurl(origin.get())),
                  QStringLiteral("https://") + hub + QStringLiteral("/o/r.git"));
        const auto gitHub = LibGit2Repository::openRemote(QStringLiteral("hub"), handle, {});
        EXPECT_EQ(QString::fromUtf8(git_remote_url(gitHub.get())),
                  QStringLiteral("https://") + hub + QStringLiteral("/o/r.git"));
        EXPECT_EQ(git_remote_pushurl(gitHub.get()), nullptr);

        EXPECT_EQ(gittesting::gitRefusal([&] { LibGit2Repository::openRemote(QStringLiteral("nope"), handle, {}); }),
                  QStringLiteral("No remote named 'nope'."));
        EXPECT_TRUE(LibGit2Repository::remoteExists(QStringLiteral("hub"), handle));
        EXPECT_FALSE(LibGit2Repository::remoteExists(QStringLiteral("nope"), handle));
    });
    EXPECT_EQ(gitConfig(repository, QStringLiteral("remote.origin.pushurl")), ssh);
    EXPECT_EQ(gitConfig(repository, QStringLiteral("remote.hub.url")), ssh);
}

TEST(GitRemoteAddress, SettingTheAddressOfAMissingRemoteChangesNothing)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    const QByteArray configBefore = folder.readFile(QStringLiteral("repo/.git/config"));
    EXPECT_EQ(gittesting::gitRefusal([&] {
                  LibGit2Repository::setRemoteURL(repository, QStringLiteral("origin"),
                                                  QStringLiteral("https://example.com/x.git"), {});
              }),
              QStringLiteral("No remote named 'origin'."));
    EXPECT_EQ(folder.readFile(QStringLiteral("repo/.git/config")), configBefore);

    git(repository, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                     QStringLiteral("https://example.com/old.git")});
    LibGit2Repository::setRemoteURL(repository, QStringLiteral("origin"), QStringLiteral("https://example.com/new.git"),
                                    {});
    EXPECT_EQ(gitConfig(repository, QStringLiteral("remote.origin.url")), QStringLiteral("https://example.com/new.git"));
}

TEST(GitRemoteAddress, LocalRemotesMustLieInsideTheWritableFolders)
{
    TemporaryFolder folder;
    TemporaryFolder elsewhere;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    const QString inside = gittesting::bareRepository(folder, QStringLiteral("remotes/inside.git"));
    const QString outside = gittesting::bareRepository(elsewhere, QStringLiteral("outside.git"));
    QFile::link(outside, folder.filePath(QStringLiteral("remotes/link.git")));
    const QStringList writable = {folder.path()};

    const QStringList refused = {
        outside,
        QStringLiteral("file://") + outside,
        QStringLiteral("FILE://localhost") + outside,
        folder.filePath(QStringLiteral("remotes/link.git")),
        folder.filePath(QStringLiteral("remotes/../../")) + Paths::lastComponent(elsewhere.path()),
        QStringLiteral("file://") + QString(outside).replace(u'/', QStringLiteral("%2F")),
        QStringLiteral("relative/path.git"),
    };
    for (const QString& address : refused) {
        EXPECT_TRUE(gittesting::gitRefusal([&] { LocalRemoteCheck::requireAllowedAddress(address, writable); })
                        .contains(QStringLiteral("outside the folders this chat may write")))
            << qPrintable(address);
    }
    const QStringList accepted = {
        inside,
        QStringLiteral("file://") + inside,
        QStringLiteral("https://user@example.com/o/r.git"),
        QStringLiteral("git@example.com:o/r.git"),
        QStringLiteral("ssh://example.com/o/r.git"),
        QStringLiteral("git://example.com/o/r.git"),
    };
    for (const QString& address : accepted)
        EXPECT_NO_THROW(LocalRemoteCheck::requireAllowedAddress(address, writable)) << qPrintable(address);

    // Checked when the address is set, and again when the remote is opened
    // for a transfer after the configuration was edited by hand.
    git(repository, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), inside});
    EXPECT_FALSE(gittesting::gitRefusal([&] {
                     LibGit2Repository::setRemoteURL(repository, QStringLiteral("origin"), outside, writable);
                 }).isEmpty());
    EXPECT_EQ(gitConfig(repository, QStringLiteral("remote.origin.url")), inside);
    git(repository, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("--push"),
                     QStringLiteral("origin"), QStringLiteral("file://") + outside});
    LibGit2Repository::withRepository(repository, [&](git_repository* handle) {
        EXPECT_FALSE(gittesting::gitRefusal([&] {
                         LibGit2Repository::openRemote(QStringLiteral("origin"), handle, writable);
                     }).isEmpty());
    });
}

TEST(GitRemoteAddress, TheRefusalOfALocalAddressHidesItsPassword)
{
    const QString refusal = gittesting::gitRefusal([] {
        LocalRemoteCheck::requireAllowedAddress(QStringLiteral("file://me:hunter2@/tmp/x"), {});
    });
    EXPECT_FALSE(refusal.contains(QStringLiteral("hunter2"))) << qPrintable(refusal);
}
