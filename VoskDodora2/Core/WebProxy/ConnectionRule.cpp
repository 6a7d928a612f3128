/*
 * Judges whether the proxy may connect to an address and port, and keeps each host's answer so
 * that later connections reuse it. A caller starts with lookupOf, resolves the name only when
 * nothing is pinned, passes the answer to keep along with the epoch it was given, and judges what
 * keep returns. Holds, pins, policy and listener share one mutex. Judging copies what it needs
 * into a Judgement under that mutex and calls the policy after releasing it.
 */
#include "Core/WebProxy/ConnectionRule.h"

#include "Foundation/LoopbackNames.h"
#include "Foundation/ThisComputerAddresses.h"

#include <algorithm>
#include <utility>

namespace vosk {

namespace {

QHostAddress withoutIPv4Mapping(const QHostAddress& address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4) : address;
}

// The address itself, or one that reaches every local listener (0.0.0.0, ::).
bool reachesListener(const QHostAddress& address, const QHostAddress& listener)
{
    const QHostAddress plain = withoutIPv4Mapping(address);
    return plain == listener || plain == QHostAddress(QHostAddress::AnyIPv4) || plain == QHostAddress(QHostAddress::AnyIPv6);
}

} // namespace

ConnectionRule::ConnectionRule(duzudevi::WebAddressPolicy policy, std::chrono::milliseconds unheldAnswerLife)
    : m_policy(std::make_shared<const duzudevi::WebAddressPolicy>(std::move(policy)))
    , m_unheldAnswerLife(unheldAnswerLife)
{
}

void ConnectionRule::setListener(const QHostAddress& address, quint16 port)
{
    std::scoped_lock lock(m_mutex);
    m_listenerAddress = address;
    m_listenerPort = port;
}

quint16 ConnectionRule::listenerPort() const
{
    std::scoped_lock lock(m_mutex);
    return m_listenerPort;
}

ConnectionRule::HoldId ConnectionRule::beginHold(bool pageIsOnThisComputer)
{
    std::scoped_lock lock(m_mutex);
    // Incremented before use, so the first id is 1 and 0 never names a hold.
    const HoldId hold = ++m_lastHold;
    m_holds.insert(hold, pageIsOnThisComputer);
    return hold;
}

bool ConnectionRule::updateHold(HoldId hold, bool pageIsOnThisComputer)
{
    std::scoped_lock lock(m_mutex);
    const auto held = m_holds.find(hold);
    if (held == m_holds.end())
        return false;
    const bool wasOnThisComputer = std::exchange(*held, pageIsOnThisComputer);
    // True only for a change from true to false; an unknown hold, an unchanged one or a page
    // coming back to this computer gives false.
    return wasOnThisComputer && !pageIsOnThisComputer;
}

void ConnectionRule::endHold(HoldId hold)
{
    std::scoped_lock lock(m_mutex);
    m_holds.remove(hold);
}

void ConnectionRule::setPolicy(duzudevi::WebAddressPolicy policy)
{
    auto replacement = std::make_shared<const duzudevi::WebAddressPolicy>(std::move(policy));
    std::scoped_lock lock(m_mutex);
    m_policy = std::move(replacement);
    // Pins go with the policy whose resolver gave them. The new epoch also marks lookups still
    // under way: one begun in epoch 4 returns to find 5, and keep leaves its answer unpinned.
    m_pins.clear();
    ++m_pinEpoch;
}

// The pointer leads into m_pins, so it is good only while the caller holds the lock and leaves the
// hash unchanged.
const ConnectionRule::Pin* ConnectionRule::livePin(const QString& host)
{
    const auto pinned = m_pins.find(host);
    if (pinned == m_pins.end())
        return nullptr;
    // Age counts from when the answer was given, even if holds kept it alive meanwhile: once the
    // last hold ends, a pin already past its life is dropped at its next use.
    if (m_holds.isEmpty() && Clock::now() - pinned->given >= m_unheldAnswerLife) {
        m_pins.erase(pinned);
        return nullptr;
    }
    return &*pinned;
}

ConnectionRule::Lookup ConnectionRule::lookupOf(const QString& host)
{
    std::scoped_lock lock(m_mutex);
    Lookup lookup{m_policy->resolve, std::nullopt, m_pinEpoch};
    if (duzudevi::LoopbackNames::contains(host))
        lookup.pinned = duzudevi::LoopbackNames::addresses();
    else if (const Pin* pin = livePin(host))
        lookup.pinned = pin->addresses;
    return lookup;
}

ConnectionRule::Addresses ConnectionRule::keep(const QString& host, quint64 pinEpoch, Addresses answer)
{
    std::scoped_lock lock(m_mutex);
    if (pinEpoch != m_pinEpoch)
        return answer;
    // Two lookups of one host can overlap. The first to return pins its answer and the second gets
    // that one, so both connections are judged by the same addresses.
    if (const Pin* pin = livePin(host))
        return pin->addresses;
    if (m_pins.size() < pinCapacity)
        m_pins.insert(host, Pin{answer, Clock::now()});
    return answer;
}

bool ConnectionRule::everyPageIsOnThisComputer() const
{
    // True with no holds at all, so allows tests isHeld before it relies on this.
    return std::all_of(m_holds.cbegin(), m_holds.cend(), [](bool isOnThisComputer) { return isOnThisComputer; });
}

ConnectionRule::Judgement ConnectionRule::judgement() const
{
    std::scoped_lock lock(m_mutex);
    return Judgement{m_policy, !m_holds.isEmpty(), everyPageIsOnThisComputer(), m_listenerAddress, m_listenerPort};
}

bool ConnectionRule::Judgement::allows(const QHostAddress& address, quint16 port) const
{
    // Comes before the hold test, so the listener is refused even when no page is held. Other
    // ports on the same address go on to the tests below.
    if (port == listenerPort && reachesListener(address, listenerAddress))
        return false;
    if (!isHeld)
        return true;
    return policy->mayConnectTo(address) || (everyPageIsOnThisComputer && duzudevi::ThisComputerAddresses::contains(address));
}

bool ConnectionRule::allows(const QHostAddress& address, quint16 port) const
{
    return judgement().allows(address, port);
}

bool ConnectionRule::allowsEach(const Addresses& addresses, quint16 port) const
{
    // One snapshot serves the whole list, so a hold or policy changed midway cannot have some
    // addresses judged by the old rule and some by the new.
    const Judgement now = judgement();
    return !addresses.isEmpty()
        && std::all_of(addresses.begin(), addresses.end(), [&](const QHostAddress& address) { return now.allows(address, port); });
}

} // namespace vosk
