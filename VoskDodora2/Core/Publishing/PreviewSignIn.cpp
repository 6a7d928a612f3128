/*
 * Turns a preview's plain link into the page to show and, when a token can be had, a sign-in link
 * that leads on to that page. Opening a repository's preview and browsing to an address both end
 * in previewLinks, which reads the account, asks previewToken for a token and builds the two URLs.
 * A failed token request stops in previewToken as a logged warning, so the plain page is opened
 * instead. Nothing is kept between calls.
 */
#include "Core/Publishing/PreviewSignIn.h"

#include "Configuration/Vidiv.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Backend/AnalyticsErrorDetail.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Core/Publishing/PublishProjects.h"
#include "Core/Publishing/PublishRoutes.h"
#include "Foundation/Paths.h"
#include "Json/JsonReader.h"
#include "Logging/SecretValues.h"

#include <QFileInfo>
#include <QUrlQuery>

#include <exception>

namespace vosk {

namespace {

// No leading slash, because signInURL appends it to a path that already ends in one: "/p/" becomes
// "/p/__tarnwick/preview-signin".
const QString signInPath = QStringLiteral("__tarnwick/preview-signin");

// The page a preview opens on without one asked for.
QString previewEntryPage(const ScopedRepository& repository)
{
    return QFileInfo::exists(duzudevi::Paths::appending(repository.url, QStringLiteral("Dockerfile")))
        ? QStringLiteral("/")
        : QStringLiteral("index.html");
}

// "/docs/a/" becomes "docs/a", and a path of slashes alone becomes empty.
QString withoutSurroundingSlashes(QString path)
{
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// QUrl resolves a relative page against the last folder of a path, so without the closing slash
// the link's last segment would be replaced. An empty path becomes "/".
QUrl asFolderLink(QUrl url)
{
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

// The token or, after logging why there is none, nothing. The signed-in
// account is read once: every request is pinned to it.
QCoro::Task<std::optional<QString>> previewToken(ScopedRepository repository, QString accountID)
{
    // Set only in the handler: the success path returns from inside the try, so the log below runs
    // after a failure alone and always finds a text here.
    std::optional<QString> failure;
    try {
        const QString projectID = co_await PublishProjects::projectID(repository, accountID);
        const PreviewSignIn answer = co_await PreviewSignIn::requestToken(projectID, accountID);
        co_return answer.token;
    } catch (const std::exception& error) {
        failure = analyticsErrorDetail(error);
    }
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("No preview token; opening the plain preview link"),
                                   {{QStringLiteral("action"), QStringLiteral("preview_token")},
                                    {QStringLiteral("error"), *failure}});
    co_return std::nullopt;
}

// The first repository whose preview, for the account, lies on the host.
std::optional<std::pair<ScopedRepository, QUrl>> previewOnHost(const std::vector<ScopedRepository>& repositories,
                                                                const QString& accountID, const QString& host)
{
    for (const ScopedRepository& repository : repositories) {
        const std::optional<PublishPreview> preview = PublishProjectStore::preview(repository, accountID);
        if (!preview)
            continue;
        // Only hosts are compared, so every path and port on the preview's host matches. QUrl
        // lowercases hosts when it parses them, so letter case makes no difference.
        const QUrl link(preview->link, QUrl::StrictMode);
        if (link.isValid() && !link.host().isEmpty() && link.host() == host)
            return std::pair(repository, link);
    }
    return std::nullopt;
}

QCoro::Task<PreviewSignIn::BrowsingLinks> previewLinks(std::optional<QString> pagePath, QUrl previewLink,
                                                       ScopedRepository repository)
{
    // Chosen before the repository is moved into the token request below.
    const QString page = pagePath ? *pagePath : previewEntryPage(repository);
    // Starts with the plain page and no sign-in link, so that each way out, signed out or without
    // a token, still has a page to open.
    PreviewSignIn::BrowsingLinks links{PreviewSignIn::pageURL(previewLink, page), std::nullopt};
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    if (!account)
        co_return links;
    const std::optional<QString> token = co_await previewToken(std::move(repository), account->id);
    if (token)
        links.signIn = PreviewSignIn::signInURL(previewLink, *token, page);
    co_return links;
}

} // namespace

PreviewSignIn PreviewSignIn::fromJson(const duzudevi::JsonObjectReader& reader)
{
    PreviewSignIn signIn{reader.get<QString>("token")};
    // Remembered while parsing, before any caller holds the token and could log it.
    duzudevi::SecretValues::remember(signIn.token);
    return signIn;
}

QCoro::Task<QUrl> PreviewSignIn::openPreview(std::optional<QString> pagePath, QUrl previewLink,
                                             ScopedRepository repository)
{
    const BrowsingLinks links = co_await previewLinks(std::move(pagePath), std::move(previewLink),
                                                      std::move(repository));
    co_return links.signIn.value_or(links.page);
}

QCoro::Task<QUrl> PreviewSignIn::signedURLForBrowsing(QUrl url, std::optional<QString> chatThreadID)
{
    const BrowsingLinks links = co_await linksForBrowsing(std::move(url), std::move(chatThreadID));
    co_return links.signIn.value_or(links.page);
}

QCoro::Task<PreviewSignIn::BrowsingLinks> PreviewSignIn::linksForBrowsing(QUrl url, std::optional<QString> chatThreadID)
{
    // Returned as it came, before the account or any stored preview is read.
    if (!chatThreadID || url.host().isEmpty())
        co_return BrowsingLinks{url, std::nullopt};
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    // Previews belong to an account: signed out, no address is a preview.
    if (!account)
        co_return BrowsingLinks{url, std::nullopt};
    const std::vector<ScopedRepository> repositories = ScopedRepository::all(ChatLookup::scope(*chatThreadID));
    std::optional<std::pair<ScopedRepository, QUrl>> match = previewOnHost(repositories, account->id, url.host());
    if (!match)
        co_return BrowsingLinks{url, std::nullopt};
    // An empty path and "/" both leave the page unset, which opens the repository's entry page;
    // "/docs/a.html" asks for "docs/a.html".
    const QString path = withoutSurroundingSlashes(url.path());
    std::optional<QString> page;
    if (!path.isEmpty())
        page = path;
    co_return co_await previewLinks(std::move(page), std::move(match->second), std::move(match->first));
}

QCoro::Task<PreviewSignIn> PreviewSignIn::requestToken(QString projectID, QString accountID)
{
    VoskAPI::Request request;
    request.method = QByteArrayLiteral("POST");
    request.path = PublishRoutes::project(projectID) + QStringLiteral("/preview-token");
    request.timeoutSeconds = 60;
    request.expectedAccountID = std::move(accountID);
    // Copied because the request is moved away in the next statement, while reading the answer
    // still needs the path.
    const QString path = request.path;
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    co_return VoskAPI::routeAnswer<PreviewSignIn>(response, QStringLiteral("POST"), path);
}

std::optional<QUrl> PreviewSignIn::signInURL(const QUrl& previewLink, const QString& token, const QString& pagePath)
{
    QUrl url = asFolderLink(previewLink);
    url.setPath(url.path() + signInPath);
    QUrlQuery query;
    // QUrlQuery expects its items already encoded. Without this, a "+" in a token would stay as it
    // is, and many servers read that as a space; encoded it is "%2B".
    query.addQueryItem(QStringLiteral("token"), QString::fromLatin1(QUrl::toPercentEncoding(token)));
    // Slashes stay readable and the rest is encoded: "docs/a b/" becomes "/docs/a%20b", and both
    // "/" and an empty page become "/".
    query.addQueryItem(QStringLiteral("next"),
                       QString::fromLatin1(QUrl::toPercentEncoding(u'/' + withoutSurroundingSlashes(pagePath), "/")));
    url.setQuery(query);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QUrl PreviewSignIn::pageURL(const QUrl& previewLink, const QString& pagePath)
{
    QUrl page;
    // Decoded mode takes the text literally, so a "?" or "#" in a file's name stays part of the
    // path instead of starting a query or fragment.
    page.setPath(pagePath, QUrl::DecodedMode);
    const QUrl resolved = asFolderLink(previewLink).resolved(page);
    // An empty page makes an empty QUrl, which counts as invalid, so it too falls back to the
    // preview link.
    if (!page.isValid() || !resolved.isValid() || previewLink.isEmpty())
        return previewLink;
    return resolved;
}

} // namespace vosk
