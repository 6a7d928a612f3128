#include "Core/Projects/RemoteRepository.h"

#include <QHostAddress>

namespace vosk::ProjectIntake {

namespace {

const QString gitHubWebAddress = QStringLiteral("https://github.com/");
const QString gitSuffix = QStringLiteral(".git");

// "owner/repo" is GitHub's short form; a first segment with a dot names a host.
QString completedAddress(const QString& trimmed)
{
    if (trimmed.contains(QStringLiteral("://")))
        return trimmed;
    const qsizetype slash = trimmed.indexOf(u'/');
    if (slash < 0 || trimmed.left(slash).contains(u'.'))
        return QStringLiteral("https://") + trimmed;
    return gitHubWebAddress + trimmed;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Plain http can be tampered with on the way, and the agent runs what it
// clones: only this computer may be reached over it.
bool hasAllowedScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return true;
    return scheme == QStringLiteral("http") && isLoopbackHost(url.host());
}

// A password in the address would land in ".git/config" and in failure texts.
bool carriesUserInfo(const QUrl& url)
{
    return !url.userInfo(QUrl::FullyEncoded).isEmpty() || url.authority(QUrl::FullyEncoded).contains(u'@');
}

QString repositoryName(const QUrl& url)
{
    const QStringList components = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty())
        return {};
    QString name = QUrl::fromPercentEncoding(components.last().toUtf8());
    if (name.endsWith(gitSuffix))
        name.chop(gitSuffix.size());
    return name;
}

} // namespace

QString trimmedAddress(const QString& address)
{
    return address.trimmed();
}

bool isSSHAddress(const QString& trimmed)
{
    return trimmed.startsWith(QStringLiteral("git@")) || trimmed.startsWith(QStringLiteral("ssh://"));
}

bool addressCarriesUserInfo(const QString& address)
{
    const QString trimmed = trimmedAddress(address);
    if (trimmed.isEmpty() || isSSHAddress(trimmed))
        return false;
    return carriesUserInfo(QUrl(completedAddress(trimmed), QUrl::StrictMode));
}

std::optional<RemoteRepository> parseRemoteRepository(const QString& address)
{
    const QString trimmed = trimmedAddress(address);
    if (trimmed.isEmpty() || isSSHAddress(trimmed))
        return std::nullopt;
    const QUrl url(completedAddress(trimmed), QUrl::StrictMode);
    if (!url.isValid() || !hasAllowedScheme(url) || url.host(QUrl::FullyEncoded).isEmpty() || carriesUserInfo(url))
        return std::nullopt;
    const QString name = repositoryName(url);
    if (name.isEmpty())
        return std::nullopt;
    return RemoteRepository{url, name};
}

} // namespace vosk::ProjectIntake
