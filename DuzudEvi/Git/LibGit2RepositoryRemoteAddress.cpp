/*
 * Looks remotes up by name and prepares their addresses for use. Stored addresses are read and
 * written as they are, while a transfer works on an opened handle whose addresses may be replaced
 * in memory, leaving the configuration alone. Local addresses pass the writable-folder check both
 * when they are stored and when a remote is opened, so one configured by other means is checked
 * too.
 */
#include "Git/LibGit2RepositoryRemoteAddress.h"

#include "Foundation/BlankTrimming.h"
#include "Git/GitError.h"
#include "Git/GitHubWebHost.h"
#include "Git/LibGit2Error.h"
#include "Git/LibGit2Repository.h"
#include "Git/LocalRemoteCheck.h"

namespace duzudevi::LibGit2Repository {

namespace {

// Keeps an address that is not configured (null) apart from one that is empty text.
std::optional<QString> remoteAddressText(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    return QString::fromUtf8(text);
}

// The address a network operation will use in place of the configured one,
// checked first when it is local.
std::optional<QString> instanceAddress(const std::optional<QString>& configured, const QStringList& writableFolders)
{
    // Nothing is returned both for a missing address and for one that needs no replacement; in
    // either case the caller leaves the handle as it is.
    if (!configured)
        return std::nullopt;
    LocalRemoteCheck::requireAllowedAddress(*configured, writableFolders);
    return gitHubHTTPSAddress(*configured);
}

} // namespace

GitError noRemoteNamed(const QString& name)
{
    return GitError::refused(QStringLiteral("No remote named '") + name + QStringLiteral("'."));
}

bool remoteExists(const QString& name, git_repository* repository)
{
    git_remote* found = nullptr;
    const int result = git_remote_lookup(&found, repository, name.toUtf8().constData());
    // Takes ownership before the result is judged, so the remote is freed on every way out.
    const RemoteHandle remote(found);
    if (result == GIT_ENOTFOUND)
        return false;
    check(result, remote.get(), "remote_lookup");
    return true;
}

void setRemoteURL(const QString& folder, const QString& name, const QString& url, const QStringList& writableFolders)
{
    withRepository(folder, WriteReach::gitFolder, [&](git_repository* repository) {
        // Checked first so that an unknown name is refused instead of gaining an address in the
        // configuration.
        if (!remoteExists(name, repository))
            throw noRemoteNamed(name);
        LocalRemoteCheck::requireAllowedAddress(url, writableFolders);
        check(git_remote_set_url(repository, name.toUtf8().constData(), url.toUtf8().constData()),
              "remote_set_url");
    });
}

QString remoteURL(git_repository* repository, const QString& name)
{
    const RemoteHandle remote = takeHandle<RemoteHandle>("remote_lookup", [repository, &name](git_remote** found) {
        return git_remote_lookup(found, repository, name.toUtf8().constData());
    });
    return remoteAddressText(git_remote_url(remote.get())).value_or(QString());
}

std::optional<QString> gitHubHTTPSAddress(const QString& address)
{
    const QString trimmed = trimmedOfSpacesAndTabs(address);
    const QString host = GitHubWebHost::host();
    const QString shortPrefix = QStringLiteral("git@") + host + u':';
    const QString longPrefix = QStringLiteral("ssh://git@") + host + u'/';
    QString rest;
    if (trimmed.startsWith(shortPrefix))
        rest = trimmed.mid(shortPrefix.size());
    else if (trimmed.startsWith(longPrefix))
        rest = trimmed.mid(longPrefix.size());
    // Empty when neither prefix matched, and also when nothing follows a prefix, so a bare host is
    // never turned into an address.
    if (rest.isEmpty())
        return std::nullopt;
    return QStringLiteral("https://") + host + u'/' + rest;
}

RemoteHandle openRemote(const QString& name, git_repository* repository, const QStringList& writableFolders)
{
    git_remote* found = nullptr;
    const int result = git_remote_lookup(&found, repository, name.toUtf8().constData());
    RemoteHandle remote(found);
    if (result == GIT_ENOTFOUND)
        throw noRemoteNamed(name);
    check(result, remote.get(), "remote_lookup");
    useTransferAddresses(remote.get(), writableFolders);
    return remote;
}

void useTransferAddresses(git_remote* remote, const QStringList& writableFolders)
{
    if (const auto address = instanceAddress(remoteAddressText(git_remote_url(remote)), writableFolders))
        check(git_remote_set_instance_url(remote, address->toUtf8().constData()), "remote_set_instance_url");
    // Null unless a separate push address is configured. Pushes then use the fetch address, which
    // was readied above.
    if (const auto address = instanceAddress(remoteAddressText(git_remote_pushurl(remote)), writableFolders))
        check(git_remote_set_instance_pushurl(remote, address->toUtf8().constData()), "remote_set_instance_pushurl");
}

} // namespace duzudevi::LibGit2Repository
