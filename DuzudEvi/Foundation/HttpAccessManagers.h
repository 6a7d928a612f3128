#pragma once

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace duzudevi {

// The network access managers behind one HttpClient. Qt opens at most six
// HTTP/1.1 connections to one host per manager and queues further requests
// until one is free, and a streamed answer holds its connection until it
// ends; so once an origin has six exchanges in flight on every manager so
// far, the next goes over a manager of its own. The managers are made alike
// and share one cookie jar, so the client behaves as one session.
class HttpAccessManagers {
public:
    // Qt's connections per host and manager over HTTP/1.1.
    static constexpr int connectionsPerHost = 6;

    HttpAccessManagers();
    ~HttpAccessManagers();

    // The manager for a new exchange to the url's origin; it counts as in
    // flight there until released.
    QNetworkAccessManager& take(const QUrl& url);
    // Once for every take, when that exchange ended.
    void release(const QNetworkAccessManager& manager, const QUrl& url);

    // The first manager: its proxy settings are every manager's.
    const QNetworkAccessManager& first() const { return *m_managers.front(); }

    // Every manager, those made later included, keeps cookies in this jar.
    void setCookieJar(std::unique_ptr<QNetworkCookieJar> jar);

private:
    QNetworkAccessManager& added();

    // Declared before the managers, which use it until they are gone.
    std::unique_ptr<QNetworkCookieJar> m_cookieJar;
    std::vector<std::unique_ptr<QNetworkAccessManager>> m_managers;
    // By manager and origin ("scheme://host:port").
    std::map<std::pair<const QNetworkAccessManager*, QString>, int> m_inFlight;
};

} // namespace duzudevi
