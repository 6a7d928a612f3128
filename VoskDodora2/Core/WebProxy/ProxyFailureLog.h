#pragma once

#include "Core/WebProxy/WebConnectionProxy.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <deque>
#include <mutex>
#include <optional>

namespace vosk {

// Why the proxy's recent requests were not relayed, for the GUI thread to
// read when the engine reports a load failed: the engine names every failed
// tunnel alike, and its page for a refused plain request would show the
// proxy's own answer. Written on the proxy thread before that answer goes
// out; the oldest records go first once it holds `capacity` of them.
class ProxyFailureLog final {
public:
    using Failure = WebConnectionProxy::Failure;

    static constexpr qsizetype capacity = 128;

    // A plain request's key: scheme, host, port, path and query.
    static QString requestKey(const QUrl& url);
    // A tunnel's key: host and port.
    static QString tunnelKey(const QString& host, quint16 port);

    void record(const QString& key, Failure failure);
    // A request for the key was relayed: an older failure no longer says why it failed.
    void forget(const QString& key);

    // The failure of a plain request for exactly this address, else of a
    // tunnel to its host and effective port.
    std::optional<Failure> failureFor(const QUrl& url) const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, Failure> m_failures;
    std::deque<QString> m_order; // oldest first
};

} // namespace vosk
