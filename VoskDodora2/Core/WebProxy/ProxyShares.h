#pragma once

#include "Core/WebProxy/HttpHead.h"

#include <QByteArray>
#include <QHash>

#include <mutex>
#include <optional>

namespace vosk {

// The shares of the proxy's limits, one for each of the engine's profiles:
// every client comes from this computer's loopback address, so a profile
// tells its connections apart by a credential of its own, which the engine
// sends in each request's Proxy-Authorization once the proxy asked for it.
// While no share is open (no profile uses the proxy), every connection is
// of one share, the anonymous one; while any is, a request without an open
// share's credential is asked for one.
//
// Any thread: shares are issued and ended on the GUI thread, the proxy
// thread reads them.
class ProxyShares final {
public:
    using ShareId = quint64;
    static constexpr ShareId anonymous = 0;

    struct Credential {
        ShareId share = anonymous;
        QString user;
        QString password;
    };

    Credential issue();
    void end(ShareId share);

    // The share whose credential the request carries; the anonymous one
    // while none is open; nothing when the request must ask for one.
    std::optional<ShareId> shareOf(const HttpHead& requestHead) const;

private:
    mutable std::mutex m_mutex;
    ShareId m_lastShare = anonymous;
    // By the Basic credential's encoded form, as requests carry it.
    QHash<QByteArray, ShareId> m_shares;
};

} // namespace vosk
