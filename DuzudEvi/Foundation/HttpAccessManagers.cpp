/*
 * Spreads exchanges over managers by counting those in flight per manager and origin. The first
 * manager with room is taken, and another is added when none has any; release must get the same
 * manager and origin, or the place stays counted. Managers are not removed before this object
 * goes, so the references handed out last as long.
 */
#include "Foundation/HttpAccessManagers.h"

namespace duzudevi {

namespace {

// Qt keeps the connections of a manager by scheme, host and port.
QString originOf(const QUrl& url)
{
    // Under https, a URL without a port and one naming 443 share a count.
    const int defaultPort = url.scheme() == u"https" ? 443 : 80;
    return url.scheme() + QStringLiteral("://") + url.host() + u':' + QString::number(url.port(defaultPort));
}

void share(QNetworkAccessManager& manager, QNetworkCookieJar& jar)
{
    manager.setCookieJar(&jar);
    // The manager took the jar as its child; the managers share it instead.
    jar.setParent(nullptr);
}

} // namespace

HttpAccessManagers::HttpAccessManagers()
    : m_cookieJar(std::make_unique<QNetworkCookieJar>())
{
    added();
}

HttpAccessManagers::~HttpAccessManagers() = default;

QNetworkAccessManager& HttpAccessManagers::take(const QUrl& url)
{
    const QString origin = originOf(url);
    for (const std::unique_ptr<QNetworkAccessManager>& manager : m_managers) {
        // A pair not seen yet starts at zero here.
        int& inFlight = m_inFlight[{manager.get(), origin}];
        if (inFlight < connectionsPerHost) {
            ++inFlight;
            return *manager;
        }
    }
    QNetworkAccessManager& manager = added();
    // With six exchanges on the only manager, the seventh starts a second one at 1.
    m_inFlight[{&manager, origin}] = 1;
    return manager;
}

void HttpAccessManagers::release(const QNetworkAccessManager& manager, const QUrl& url)
{
    const auto found = m_inFlight.find({&manager, originOf(url)});
    if (found == m_inFlight.end())
        return;
    if (--found->second <= 0)
        m_inFlight.erase(found);
}

void HttpAccessManagers::setCookieJar(std::unique_ptr<QNetworkCookieJar> jar)
{
    for (const std::unique_ptr<QNetworkAccessManager>& manager : m_managers)
        share(*manager, *jar);
    // The old jar is destroyed here, after the loop has moved each manager off it.
    m_cookieJar = std::move(jar);
}

QNetworkAccessManager& HttpAccessManagers::added()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    share(*manager, *m_cookieJar);
    m_managers.push_back(std::move(manager));
    return *m_managers.back();
}

} // namespace duzudevi
