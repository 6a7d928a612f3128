#include "Core/WebProxy/ProxyFailureLog.h"

#include "Core/WebProxy/HostLiteral.h"

#include <algorithm>

namespace vosk {

namespace {

int effectivePort(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1StringView("https") || scheme == QLatin1StringView("wss"))
        return url.port(443);
    if (scheme == QLatin1StringView("http") || scheme == QLatin1StringView("ws"))
        return url.port(80);
    return url.port();
}

} // namespace

QString ProxyFailureLog::requestKey(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    QString key = url.scheme().toLower() + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower() + u':'
        + QString::number(effectivePort(url)) + (path.isEmpty() ? QStringLiteral("/") : path);
    if (url.hasQuery())
        key += u'?' + url.query(QUrl::FullyEncoded);
    return key;
}

QString ProxyFailureLog::tunnelKey(const QString& host, quint16 port)
{
    // An address in any of its written forms, as the engine's address gives it.
    const std::optional<QHostAddress> literal = hostLiteral(host);
    const QString written = literal ? literal->toString() : host.toLower();
    return QStringLiteral("tunnel ") + written + u' ' + QString::number(port);
}

void ProxyFailureLog::record(const QString& key, Failure failure)
{
    std::scoped_lock lock(m_mutex);
    if (!m_failures.contains(key))
        m_order.push_back(key);
    m_failures.insert(key, std::move(failure));
    while (m_order.size() > std::size_t(capacity)) {
        m_failures.remove(m_order.front());
        m_order.pop_front();
    }
}

void ProxyFailureLog::forget(const QString& key)
{
    std::scoped_lock lock(m_mutex);
    if (m_failures.remove(key) == 0)
        return;
    m_order.erase(std::find(m_order.begin(), m_order.end(), key));
}

std::optional<ProxyFailureLog::Failure> ProxyFailureLog::failureFor(const QUrl& url) const
{
    const QString plainKey = requestKey(url);
    const int port = effectivePort(url);
    const QString tunnel = port > 0 ? tunnelKey(url.host(QUrl::FullyEncoded), quint16(port)) : QString();
    std::scoped_lock lock(m_mutex);
    if (const auto plain = m_failures.constFind(plainKey); plain != m_failures.constEnd())
        return *plain;
    if (const auto tunnelled = m_failures.constFind(tunnel); tunnelled != m_failures.constEnd())
        return *tunnelled;
    return std::nullopt;
}

} // namespace vosk
