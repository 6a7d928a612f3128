#pragma once

#include "Foundation/WebAddressPolicy.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace vosk {

// Which addresses the proxy's connections may go to, with the agent's holds
// on pages and the answers pinned while any hold lasts. With no hold, every
// address but the proxy's own; with holds, the policy's addresses, and this
// computer's (loopback and its interfaces' own: ThisComputerAddresses) while
// every held page is itself on this computer. This computer's names
// (LoopbackNames) stand for loopback: no resolver is asked about them.
//
// A host's answer is kept: while any hold lasts, for as long as it lasts, so
// a name that answers a public address first and this computer next cannot
// lead a connection to the second (every connection is judged by, and goes
// to, the answer that was judged); with no hold, for the answer's life, as
// the engine's own cache would keep it, so that a page's many connections to
// one host cost one lookup.
//
// Any thread: the holds change on the GUI thread, the proxy thread judges.
// The policy's functions are never called under the lock.
class ConnectionRule final {
public:
    using Addresses = QList<QHostAddress>;
    using HoldId = quint64;

    using Clock = std::chrono::steady_clock;

    ConnectionRule(duzudevi::WebAddressPolicy policy, std::chrono::milliseconds unheldAnswerLife);

    // The proxy's own listening address: never a connection's, lest it loop.
    void setListener(const QHostAddress& address, quint16 port);
    quint16 listenerPort() const;

    HoldId beginHold(bool pageIsOnThisComputer);
    // Whether the rule tightened: the page left this computer.
    bool updateHold(HoldId hold, bool pageIsOnThisComputer);
    void endHold(HoldId hold);
    void setPolicy(duzudevi::WebAddressPolicy policy);

    // How to learn a host's addresses: its pinned answer (loopback for this
    // computer's names), or the resolver to ask.
    struct Lookup {
        duzudevi::WebAddressPolicy::Resolver resolve;
        std::optional<Addresses> pinned;
        quint64 pinEpoch = 0;
    };
    Lookup lookupOf(const QString& host);
    // The answer a lookup begun in that epoch came to, or the host's answer
    // pinned in the meantime. The answer is pinned, unless the pins were
    // forgotten since the lookup began.
    Addresses keep(const QString& host, quint64 pinEpoch, Addresses answer);

    bool allows(const QHostAddress& address, quint16 port) const;
    // Whether there is at least one address and every one is allowed.
    bool allowsEach(const Addresses& addresses, quint16 port) const;

private:
    // The rule as it stands, judged outside the lock.
    struct Judgement {
        std::shared_ptr<const duzudevi::WebAddressPolicy> policy;
        bool isHeld = false;
        bool everyPageIsOnThisComputer = true;
        QHostAddress listenerAddress;
        quint16 listenerPort = 0;

        bool allows(const QHostAddress& address, quint16 port) const;
    };

    // Enough for any page's hosts; past it a host's answer is not pinned,
    // which keeps memory bounded and stays safe: each connection is still
    // judged by the answer it goes to.
    static constexpr qsizetype pinCapacity = 4096;

    struct Pin {
        Addresses addresses;
        Clock::time_point given;
    };

    Judgement judgement() const;
    bool everyPageIsOnThisComputer() const;
    // Under the lock: the host's pin, unless its life ended with no hold.
    const Pin* livePin(const QString& host);

    mutable std::mutex m_mutex;
    std::shared_ptr<const duzudevi::WebAddressPolicy> m_policy;
    QHash<HoldId, bool> m_holds; // whether each held page is on this computer
    HoldId m_lastHold = 0;
    QHash<QString, Pin> m_pins;
    quint64 m_pinEpoch = 0;
    std::chrono::milliseconds m_unheldAnswerLife;
    QHostAddress m_listenerAddress;
    quint16 m_listenerPort = 0;
};

} // namespace vosk
