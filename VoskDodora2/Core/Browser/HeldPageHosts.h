#pragma once

#include "Foundation/WebAddressPolicy.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <future>
#include <optional>

class QThread;

namespace vosk {

// The addresses the hosts of one held page resolve to. A host's first answer
// stands for the page's life: a name that answers otherwise later cannot
// turn a refused host into an allowed one, and a page's many requests to one
// host cost one lookup. The engine asks about a request synchronously, so a
// lookup runs on a thread of its own and is waited for only a bounded time;
// past it the request gets no answer now and the lookup goes on for the
// host's next request. GUI thread.
class HeldPageHosts final {
public:
    using Addresses = QList<QHostAddress>;

    explicit HeldPageHosts(duzudevi::WebAddressPolicy policy,
        std::chrono::milliseconds lookupWait = std::chrono::seconds(3));
    ~HeldPageHosts();

    HeldPageHosts(const HeldPageHosts&) = delete;
    HeldPageHosts& operator=(const HeldPageHosts&) = delete;

    // The host's pinned addresses (an address written as the host gives
    // itself, and this computer's names loopback, unasked); nothing when the
    // name is not found or its lookup has not answered within the wait.
    std::optional<Addresses> addressesOf(const QString& host);
    const duzudevi::WebAddressPolicy& policy() const { return m_policy; }

private:
    using Answer = std::optional<Addresses>;

    std::shared_future<Answer> startLookup(const QString& host);

    duzudevi::WebAddressPolicy m_policy;
    std::chrono::milliseconds m_lookupWait;
    QThread* m_ownThread;
    // Lookups in flight and answers pinned, by host in lower case.
    QHash<QString, std::shared_future<Answer>> m_answers;
    // Declared last: its destructor waits for the lookups still running.
    QThreadPool m_lookups;
};

} // namespace vosk
