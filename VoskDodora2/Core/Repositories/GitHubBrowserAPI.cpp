/*
 * Talks to GitHub's REST API with the stored token: lists repositories page by page, checks the
 * token and builds the page address for revoking access. For a listing, the caller starts with
 * repositoriesURL(), and each answer passes through pageOf() and decodedPage(), which yield the
 * repositories and the next address to hand back to listRepositories(). The token is read anew for
 * each call, and page addresses are checked both when a link is read and before the token is sent.
 */
#include "Core/Repositories/GitHubBrowserAPI.h"

#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"
#include "Git/GitManagerIdentity.h"
#include "GitHub/GitHubAPIConfiguration.h"
#include "GitHub/GitHubRedirectGuard.h"
#include "GitHub/GitHubRepository.h"
#include "Json/JsonText.h"


#include <cmath>

namespace vosk::GitHubAPI {

namespace {

using duzudevi::HttpRequest;
using duzudevi::HttpResponse;

QUrl apiAddress(const QString& path)
{
    QUrl url = duzudevi::GitHubAPI::configuration().restBaseAddress;
    // The scheme is forced whatever the configured base says, because requests to this address
    // carry the token.
    url.setScheme(QStringLiteral("https"));
    url.setPath(path);
    return url;
}

// Puts the token on whatever address it is given, so the caller must have made sure the address
// belongs to the API.
HttpRequest tokenRequest(const QUrl& url, const QString& token)
{
    HttpRequest request;
    request.url = url;
    request.method = QByteArrayLiteral("GET");
    request.usesCookies = false;
    request.idleTimeout = std::chrono::milliseconds(60'000);
    request.totalTimeout = duzudevi::GitHubAPI::configuration().resourceTimeout;
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader("Accept", "application/vnd.github+json");
    request.setHeader("X-GitHub-Api-Version", "2022-11-28");
    return request;
}

std::optional<QDateTime> rateLimitReset(const HttpResponse& answer)
{
    bool isNumber = false;
    const double seconds = answer.header("X-RateLimit-Reset").value_or(QByteArray()).toDouble(&isNumber);
    // A missing header reads as empty text and fails the conversion, but "inf" and "nan" convert,
    // so finiteness needs its own test before the cast to an integer. "1700000000" becomes
    // 1700000000000 milliseconds.
    if (!isNumber || !std::isfinite(seconds))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

QString trimmedOfSpacesAndTabs(QString text)
{
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text;
}

// The address of the Link field's rel="next" entry as written, valid or not.
std::optional<QUrl> linkedNextPage(const std::optional<QByteArray>& linkField)
{
    if (!linkField)
        return std::nullopt;
    // Entries are split at commas and their parts at semicolons: from <A>; rel="prev", <B>;
    // rel="next" the second entry is chosen and B is returned without its brackets.
    for (const QByteArray& entry : linkField->split(',')) {
        QList<QByteArray> parts;
        for (const QByteArray& part : entry.split(';')) {
            if (!part.isEmpty())
                parts << trimmedOfSpacesAndTabs(QString::fromUtf8(part)).toUtf8();
        }
        // The relation must equal rel="next" with its quotes once spaces and tabs are trimmed; it
        // may stand after other parameters.
        if (parts.size() < 2 || !parts.sliced(1).contains(QByteArrayLiteral("rel=\"next\"")))
            continue;
        const QByteArray& target = parts.front();
        if (!target.startsWith('<') || !target.endsWith('>'))
            continue;
        // Strict parsing turns a malformed address into an invalid QUrl rather than nothing, so
        // the caller can still tell that a next page was named.
        return QUrl::fromEncoded(target.sliced(1, target.size() - 2), QUrl::StrictMode);
    }
    return std::nullopt;
}

// The linked next page when the token may go there.
std::optional<QUrl> askableNextPage(const std::optional<QUrl>& linked)
{
    // No link is the normal end of the list and is not logged; only a link that is refused leaves
    // a warning.
    if (!linked)
        return std::nullopt;
    if (linked->isValid() && duzudevi::GitHubRedirectGuard::isAPIAddress(*linked))
        return linked;
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("GitHub's next page is not on the API host; paging stops"),
                                   {{QStringLiteral("action"), QStringLiteral("list_github_repositories")}});
    return std::nullopt;
}

RepositoryPage decodedPage(const HttpResponse& answer)
{
    try {
        const duzudevi::Json body = duzudevi::JsonText::parse(answer.body);
        std::vector<GitHubRepository> repositories = duzudevi::decodeJson<std::vector<GitHubRepository>>(body);
        const std::optional<QUrl> linked = linkedNextPage(answer.header("Link"));
        const std::optional<QUrl> next = askableNextPage(linked);
        // The last value is true only when a next page was linked but refused, which tells a list
        // cut short from one that has ended.
        return {std::move(repositories), next, linked && !next};
    } catch (const std::exception& failure) {
        duzudevi::Vidiv::logger()->log(
            duzudevi::VidivLogLevel::error, QStringLiteral("GitHub's repository list could not be decoded"),
            {{QStringLiteral("action"), QStringLiteral("list_github_repositories")},
             {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(failure)}});
        // Whatever failed in parsing or decoding, the caller sees one error; the detail goes to
        // the log only.
        throw APIError::unreadableResponse();
    }
}

RepositoryPage pageOf(const HttpResponse& answer)
{
    switch (answer.status) {
    case 200:
        return decodedPage(answer);
    case 401:
        throw APIError::signInRejected();
    case 403:
        // A 403 counts as a rate limit only when the remaining count is exactly "0". A missing
        // header compares unequal, so it becomes an unexpected status.
        if (answer.header("X-RateLimit-Remaining") != QByteArray("0"))
            throw APIError::unexpectedStatus(403);
        throw APIError::rateLimited(rateLimitReset(answer));
    case 429:
        // A 429 means a rate limit by itself, so the remaining count is not consulted; the reset
        // time may still be absent.
        throw APIError::rateLimited(rateLimitReset(answer));
    default:
        throw APIError::unexpectedStatus(answer.status);
    }
}

} // namespace

QUrl repositoriesURL()
{
    QUrl url = apiAddress(QStringLiteral("/user/repos"));
    url.setQuery(QStringLiteral("per_page=100&sort=pushed&affiliation=owner,collaborator,organization_member"));
    return url;
}

std::optional<QString> storedToken()
{
    const auto credentials = duzudevi::GitManager::gitHubCredentials();
    return credentials ? credentials->token() : std::nullopt;
}

// Both parameters are taken by value because the coroutine outlives the call expression. A missing
// token is reported before the address is looked at.
QCoro::Task<RepositoryPage> listRepositories(QUrl page, duzudevi::CancellationToken cancellation)
{
    const std::optional<QString> token = storedToken();
    if (!token)
        throw APIError::signedOut();
    // Only the API host over https ever sees the token; an address elsewhere
    // cannot be a page of the list.
    if (!duzudevi::GitHubRedirectGuard::isAPIAddress(page))
        throw APIError::unreadableResponse();
    HttpRequest request = tokenRequest(page, *token);
    const HttpResponse answer = co_await duzudevi::GitHubRedirectGuard::send(std::move(request), std::move(cancellation));
    co_return pageOf(answer);
}

QCoro::Task<TokenCheck> currentUser()
{
    const std::optional<QString> token = storedToken();
    if (!token)
        co_return TokenCheck::unknown;
    // A failed request is no verdict on the token, so exceptions end as unknown instead of
    // reaching the caller.
    try {
        const HttpResponse answer =
            co_await duzudevi::GitHubRedirectGuard::send(tokenRequest(apiAddress(QStringLiteral("/user")), *token));
        if (answer.status == 200)
            co_return TokenCheck::accepted;
        // Only a 401 rejects the token; a 403 or 500 says nothing certain about it and gives
        // unknown.
        co_return answer.status == 401 ? TokenCheck::rejected : TokenCheck::unknown;
    } catch (const std::exception&) {
        co_return TokenCheck::unknown;
    }
}

std::optional<QUrl> revokeAccessURL()
{
    const auto credentials = duzudevi::GitManager::gitHubCredentials();
    const QString clientID = trimmedOfSpacesAndTabs(
        credentials ? credentials->oauthClientID().value_or(QString()) : QString());
    // Missing credentials, a missing client ID and one of only spaces or tabs all arrive here as
    // empty text, and no address can be built without the ID.
    if (clientID.isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(duzudevi::GitHubRepository::webHost());
    url.setPath(QStringLiteral("/settings/connections/applications/") + clientID);
    return url;
}

std::optional<QUrl> nextPage(const std::optional<QByteArray>& linkField)
{
    // Applies the same parsing and host check as a listing, but a refused link and an absent one
    // both come back as nothing.
    return askableNextPage(linkedNextPage(linkField));
}

} // namespace vosk::GitHubAPI
