#pragma once

#include "Core/WebProxy/ProxyShares.h"
#include "Core/WebProxy/WebProxyLimits.h"

#include "Foundation/WebAddressPolicy.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vosk {

// The web engine's one proxy (plain HTTP and CONNECT), on this computer's
// loopback interface: every connection of every page goes through it, and the
// proxy, not the engine, looks each host up and connects to the address it
// judged. While the agent holds any page, it judges each connection by the web
// tools' rule (the policy's addresses only, this computer's too while every
// held page is itself on this computer), keeps each host's answer until the
// last hold ends, judges a dial again when its server answers, and closes the
// connections the rule no longer allows, as a hold begins and as this
// computer's addresses change. With no
// page held it relays every connection, as the engine would make it, keeping
// each answer a while as the engine's own cache would.
//
// Its sockets live on a thread of its own, so a slow lookup or a busy window
// slows no page; the methods below may be called from any thread.
class WebConnectionProxy final {
public:
    using HoldId = quint64;

    // Why the proxy did not relay a request, as the engine names its own
    // failures ("ERR_BLOCKED_BY_CLIENT", "ERR_NAME_NOT_RESOLVED",
    // "ERR_CONNECTION_REFUSED", "ERR_CONNECTION_TIMED_OUT", ...).
    struct Failure {
        QString engineError;
    };

    // The limits are the proxy's own; tests give short waits.
    explicit WebConnectionProxy(duzudevi::WebAddressPolicy policy = duzudevi::WebAddressPolicy::publicOnly(),
                                WebProxyLimits limits = {});
    ~WebConnectionProxy();

    WebConnectionProxy(const WebConnectionProxy&) = delete;
    WebConnectionProxy& operator=(const WebConnectionProxy&) = delete;

    // Listens on 127.0.0.1 at a port of the system's choice; false when it cannot.
    bool start();
    // The listening port; 0 before start.
    quint16 port() const;

    // The lookups and addresses of connections made from now on; forgets the pins.
    void setAddressPolicy(duzudevi::WebAddressPolicy policy);

    // A page the agent holds from now on, and whether it is itself on this
    // computer (then this computer's addresses stay allowed while every held
    // page is). The rule applies before this returns to every connection
    // made after it, and the proxy closes those already open that it refuses.
    HoldId beginHold(bool pageIsOnThisComputer);
    void updateHold(HoldId hold, bool pageIsOnThisComputer);
    void endHold(HoldId hold);

    // A share of the proxy's limits for one of the engine's profiles, until
    // it ends: the credential its pages answer the proxy's question with.
    ProxyShares::Credential issueShare();
    void endShare(ProxyShares::ShareId share);

    // Why a recent request for this address was not relayed (for a tunnel,
    // a request to its host and port); nothing when it was, or long ago.
    std::optional<Failure> failureFor(const QUrl& url) const;

    // What the proxy holds at this moment, within its limits: its open
    // connections, and those still sending their request's head with the
    // bytes those heads hold.
    struct Load {
        int connections = 0;
        int unfinishedHeads = 0;
        qsizetype unfinishedHeadBytes = 0;
    };
    // Asks the proxy's thread, and waits for its answer.
    Load load() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace vosk
