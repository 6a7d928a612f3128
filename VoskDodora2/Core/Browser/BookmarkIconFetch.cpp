/*
 * Fetches a site's page, gathers the icon addresses its head links plus the server's usual one,
 * and requests them one after another until one decodes as an image. The candidate list is
 * filtered and cut before the first icon request, so its order alone decides which icon wins. The
 * client is held weakly and looked at again before each request.
 */
#include "Core/Browser/BookmarkIconFetch.h"

#include "Configuration/Vidiv.h"
#include "Core/WebsiteIcon/WebsiteIconLookup.h"
#include "Foundation/HttpError.h"
#include "ToolEngine/VidivToolManager.h"

#include <QImage>

namespace vosk::BookmarkIconFetch {

namespace {

// A few icons are tried at most, so a page full of broken links costs little.
constexpr int triedIcons = 3;

// The same duration bounds both a silent connection and the whole request, and cookies stay out of
// it.
duzudevi::HttpRequest limitedGet(const QUrl& url, std::chrono::milliseconds timeout, qint64 maximumBytes)
{
    duzudevi::HttpRequest request;
    request.url = url;
    request.idleTimeout = timeout;
    request.totalTimeout = timeout;
    request.maximumBodyBytes = maximumBytes;
    request.usesCookies = false;
    return request;
}

void logPageFailure(const QUrl& address, const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, QStringLiteral("A bookmark's icon could not be fetched"),
        {{QStringLiteral("action"), QStringLiteral("bookmark_icon")},
            {QStringLiteral("host"), address.host(QUrl::FullyEncoded)}, {QStringLiteral("error"), error}});
}

// Decides whether a linked icon may be requested; schemes such as data: are refused first, so an
// inline icon is skipped.
bool mayFetchIcon(const QUrl& icon, const QUrl& page)
{
    const QString scheme = icon.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return false;
    // On the page's own host and port plain http is accepted too, so a site served over http can
    // still give its icon.
    if (icon.host() == page.host() && icon.port() == page.port())
        return true;
    return scheme == u"https" && !duzudevi::VidivToolManager::isPrivateURLHost(icon);
}

// The icons the page offers, best first, then the server's usual icon.
QList<QUrl> offeredIcons(const QString& pageText, const QUrl& page)
{
    QList<QUrl> icons;
    for (const WebsiteIcon::Link& link : WebsiteIcon::iconLinks(pageText)) {
        const QUrl icon = page.resolved(QUrl(link.href));
        // A link repeated in the head takes up one place in the list, not several of the few
        // tries.
        if (icon.isValid() && mayFetchIcon(icon, page) && !icons.contains(icon))
            icons.append(icon);
    }
    // Resolved against the page, this address keeps the page's scheme, host and port, so it does
    // not go through mayFetchIcon.
    const QUrl usual = page.resolved(QUrl(QStringLiteral("/favicon.ico")));
    if (!icons.contains(usual))
        icons.append(usual);
    // With three or more accepted links the usual icon, being last, is cut off.
    return icons.mid(0, triedIcons);
}

// The page's head, where its icon links are.
QString headOf(const QByteArray& body)
{
    const QString page = QString::fromUtf8(body);
    const qsizetype headEnd = page.indexOf(QStringLiteral("</head>"), 0, Qt::CaseInsensitive);
    return headEnd < 0 ? page : page.left(headEnd);
}

} // namespace

QCoro::Task<std::optional<QByteArray>> fetchIcon(QPointer<duzudevi::HttpClient> client, QUrl address, Limits limits)
{
    // The pointer turns null when the client is destroyed, which can happen during any co_await;
    // the loop below therefore tests it again.
    if (!client)
        co_return std::nullopt;
    duzudevi::HttpResponse page;
    try {
        QCoro::Task<duzudevi::HttpResponse> sent = client->send(limitedGet(address, limits.timeout, limits.maximumPageBytes));
        page = co_await std::move(sent);
    } catch (const duzudevi::HttpError& error) {
        logPageFailure(address, error.message());
        co_return std::nullopt;
    }
    if (!page.isSuccess()) {
        logPageFailure(address, QStringLiteral("The site answered with status ") + QString::number(page.status) + u'.');
        co_return std::nullopt;
    }
    const QUrl pageAddress = page.url.isValid() ? page.url : address;
    for (const QUrl& icon : offeredIcons(headOf(page.body), pageAddress)) {
        if (!client)
            co_return std::nullopt;
        duzudevi::HttpResponse answer;
        try {
            QCoro::Task<duzudevi::HttpResponse> sent = client->send(limitedGet(icon, limits.timeout, limits.maximumIconBytes));
            answer = co_await std::move(sent);
        } catch (const duzudevi::HttpError&) {
            // A failed icon request only moves on to the next candidate, unlike a failed page,
            // which ends the fetch.
            continue;
        }
        if (answer.isSuccess() && !QImage::fromData(answer.body).isNull())
            co_return answer.body;
    }
    co_return std::nullopt;
}

} // namespace vosk::BookmarkIconFetch
