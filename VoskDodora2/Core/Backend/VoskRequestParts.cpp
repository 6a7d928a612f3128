/*
 * Builds a backend request in pieces: routeURL joins base and route, newRequest sets the method
 * and limits, and the setters then change that request in place. Reading the device id is the one
 * step that waits, because it hops to the main thread, so it is kept apart from the setter that
 * writes the header.
 */
#include "Core/Backend/VoskRequestParts.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/OnMainThread.h"
#include "Json/JsonText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vosk::VoskRequestParts {

std::optional<QUrl> routeURL(const QUrl& base, const QString& path, const std::map<QString, QString>& query)
{
    QUrl url = base;
    QString basePath = url.path(QUrl::FullyEncoded);
    // Without the slash, a base path "/v1" and the route "auth/refresh" would run together as
    // "/v1auth/refresh".
    if (!basePath.endsWith(u'/'))
        basePath += u'/';
    // Read as encoded text, so that a segment a route owner encoded (an id
    // holding "/" as "%2F") stays one segment; what a path cannot hold is
    // encoded still.
    url.setPath(basePath + path, QUrl::TolerantMode);
    if (!query.empty()) {
        QStringList items;
        // Names and values are encoded before "=" and "&" join them, so a value "a&b" goes out as
        // "a%26b" and stays one value.
        for (const auto& [name, value] : query)
            items.append(QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
        url.setQuery(items.join(u'&'), QUrl::StrictMode);
    }
    if (!url.isValid())
        return std::nullopt;
    return url;
}

duzudevi::HttpRequest newRequest(const QUrl& url, const QByteArray& method, double timeoutSeconds)
{
    duzudevi::HttpRequest request;
    request.url = url;
    request.method = method;
    request.usesCookies = false;
    // Never below one millisecond: 60 gives 60000, while 0 or a negative number gives 1.
    const auto timeout = std::chrono::milliseconds(qint64(std::llround(std::max(timeoutSeconds, 0.001) * 1000.0)));
    request.idleTimeout = timeout;
    // The total limit is only ever raised; a smaller one would cut a request off before its idle
    // limit could count.
    request.totalTimeout = std::max(request.totalTimeout, timeout);
    return request;
}

void setClientHeaders(duzudevi::HttpRequest& request, bool withAppVersion)
{
    request.setHeader("X-Client-Type", "quiver_box");
    if (!withAppVersion)
        return;
    if (const std::optional<QString> version = VoskAPI::appVersion())
        request.setHeader("X-App-Version", version->toUtf8());
}

QCoro::Task<std::optional<QString>> deviceID()
{
    std::function<std::optional<QString>()> read = [] { return ProductAnalyticsManager::deviceID(); };
    co_return co_await onMainThread(std::move(read));
}

void setDeviceID(duzudevi::HttpRequest& request, const std::optional<QString>& deviceID)
{
    // An empty id is treated like a missing one: the header is left out, not sent blank.
    if (deviceID && !deviceID->isEmpty())
        request.setHeader("X-Device-Id", deviceID->toUtf8());
}

void setJsonBody(duzudevi::HttpRequest& request, const std::optional<duzudevi::Json>& body)
{
    // Set before the early return, since a request without a body still expects JSON back.
    request.setHeader("Accept", "application/json");
    if (!body)
        return;
    request.setHeader("Content-Type", "application/json");
    request.body = duzudevi::JsonText::compact(*body);
}

} // namespace vosk::VoskRequestParts
