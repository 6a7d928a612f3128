/*
 * Checks the configured key and host and derives the address for event batches from them.
 * isComplete and batchURL both go through hostURL, so a host that passes the check can also be
 * turned into an address.
 */
#include "Core/Analytics/AnalyticsConfiguration.h"

namespace vosk {

namespace {

const QString batchPath = QStringLiteral("/batch/");

std::optional<QUrl> hostURL(const QString& host)
{
    const QString text = host.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
        return std::nullopt;
    return url;
}

} // namespace

AnalyticsConfiguration AnalyticsConfiguration::fromBuild()
{
    return {QStringLiteral(TARNWICK_ANALYTICS_PROJECT_KEY), QStringLiteral(TARNWICK_ANALYTICS_HOST)};
}

bool AnalyticsConfiguration::isComplete() const
{
    return !projectKey.trimmed().isEmpty() && hostURL(host).has_value();
}

std::optional<QUrl> AnalyticsConfiguration::batchURL() const
{
    if (!isComplete())
        return std::nullopt;
    // Safe to dereference, as isComplete has just parsed the same host. Trailing slashes go first:
    // a path of "/eu//" becomes "/eu/batch/", and an empty one "/batch/".
    QUrl url = *hostURL(host);
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + batchPath);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace vosk
