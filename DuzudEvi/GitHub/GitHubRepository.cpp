/*
 * Reads an owner and name out of a git remote address and turns them into API paths.
 * fromRemoteURL() brings the address to URL form, checks scheme and host, then validates both
 * names; apiPath() validates them again, because the fields are public and can be filled without
 * it.
 */
#include "GitHub/GitHubRepository.h"

#include "Git/GitHubWebHost.h"
#include "Git/LibGit2RepositoryRemoteAddress.h"
#include "GitHub/GitHubAPI.h"

#include <QUrl>

namespace duzudevi {

namespace {

// Empty text is refused. The limit of 128 matters because isLetterOrNumber() also accepts letters
// such as "é", which would otherwise pass.
bool consistsOf(const QString& text, const QString& allowedMarks)
{
    if (text.isEmpty())
        return false;
    for (const QChar character : text) {
        const bool isLetterOrDigit = character.unicode() < 128 && character.isLetterOrNumber();
        if (!isLetterOrDigit && !allowedMarks.contains(character))
            return false;
    }
    return true;
}

// Removes one suffix only, in lower case: "demo.git.git" becomes "demo.git".
QString withoutGitSuffix(const QString& name)
{
    return name.endsWith(QLatin1StringView(".git")) ? name.chopped(4) : name;
}

bool isRepositoryHost(const QString& host)
{
    const QString lowered = host.toLower();
    return lowered == GitHubRepository::webHost() || lowered == QStringLiteral("www.") + GitHubRepository::webHost();
}

} // namespace

QString GitHubRepository::fullName() const
{
    return owner + u'/' + name;
}

QString GitHubRepository::apiPath(const QString& what) const
{
    if (!isValidOwner(owner) || !isValidName(name))
        throw GitHubAPIError::addressNotFormed(what);
    return QStringLiteral("/repos/") + GitHubAPI::pathSegment(owner, what) + u'/' + GitHubAPI::pathSegment(name, what);
}

std::optional<GitHubRepository> GitHubRepository::fromRemoteURL(const QString& address)
{
    QString trimmed = address.trimmed();
    // An address this call recognises is replaced by its HTTPS form, so the URL checks below
    // handle a single notation.
    if (const auto https = LibGit2Repository::gitHubHTTPSAddress(trimmed))
        trimmed = *https;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return std::nullopt;
    if (!isRepositoryHost(url.host()))
        return std::nullopt;
    // Kept encoded so that "%2F" does not turn into a separator; the "%" then fails the name
    // check. Pieces after the second are ignored.
    const QStringList pieces = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    GitHubRepository repository{pieces[0], withoutGitSuffix(pieces[1])};
    // Checked after the suffix is gone, since ".git" alone leaves an empty name and "...git"
    // leaves "..".
    if (!isValidOwner(repository.owner) || !isValidName(repository.name))
        return std::nullopt;
    return repository;
}

bool GitHubRepository::isValidOwner(const QString& owner)
{
    return consistsOf(owner, QStringLiteral("-_"));
}

bool GitHubRepository::isValidName(const QString& name)
{
    return consistsOf(name, QStringLiteral(".-_")) && name != u"." && name != u"..";
}

QString GitHubRepository::webHost()
{
    return GitHubWebHost::host();
}

bool GitHubRepository::isGitHubHTTPS(const QString& address)
{
    return GitHubWebHost::isHTTPSAddress(address);
}

} // namespace duzudevi
