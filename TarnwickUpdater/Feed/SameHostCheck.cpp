/*
 * Compares the host of the feed with the host of each URL an item carries, and gives a ready-made
 * error when they differ. urlsOf gathers the download and the release notes, urlHostText cuts out
 * the hosts, and the first one that doesn't match ends the check.
 */
#include "Feed/SameHostCheck.h"

#include "Feed/UrlHostText.h"

#include <QStringList>

namespace tarnwick::updater::SameHostCheck {
namespace {

UpdaterError refused()
{
    return {errorDomain, errorCode, errorDescription};
}

QStringList urlsOf(const FeedItem& item)
{
    QStringList urls{item.url};
    for (const std::optional<QString>& notes : {item.releaseNotesUrl, item.fullReleaseNotesUrl})
        if (notes)
            urls.append(*notes);
    return urls;
}

} // namespace

std::optional<UpdaterError> refusal(const QMap<QString, QString>& headers, const QString& feedUrl,
                                    const FeedItem& item)
{
    // Without headers no URL is looked at, so even one without a host passes here.
    if (headers.isEmpty())
        return std::nullopt;
    // A feed URL without a readable host leaves nothing to compare with, so the item is refused.
    const std::optional<QString> feedHost = urlHostText(feedUrl);
    if (!feedHost)
        return refused();
    for (const QString& url : urlsOf(item)) {
        const std::optional<QString> host = urlHostText(url);
        // An item URL without a host is refused too. Letter case counts: Feed.Example and
        // feed.example are different hosts here.
        if (!host || *host != *feedHost)
            return refused();
    }
    return std::nullopt;
}

} // namespace tarnwick::updater::SameHostCheck
