#pragma once

#include "StandInGuests/GuestDisplayState.h"
#include "StandInGuests/ReplyScript.h"

#include <QByteArray>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace standinguests {

// The devuraze guest of a stand-in device: it takes one guest request a
// datagram and answers each with one answer's JSON text. A displays request
// gets the device's display under the accessibility display ID 1, every
// display-scoped capability offered; the other requests find no
// accessibility runtime to read (capabilityUnavailable), and a datagram that
// is no guest request is a bad request. A test scripts the next answers:
// none, late, or a frame of its own making.
class AccessibilityBridgeGuest {
public:
    static constexpr quint32 displayID = 1;

    // display: the device's display, none when it has none.
    explicit AccessibilityBridgeGuest(std::shared_ptr<GuestDisplayState> display);

    // Throws std::invalid_argument for an XPC message, which this guest does not speak.
    void queueScript(ReplyScript script);
    // What goes back for one request datagram, none for no answer; runs on the peer's thread.
    std::optional<QByteArray> answer(const QByteArray& request);

private:
    QByteArray ownAnswer(const QByteArray& request) const;
    ReplyScript nextScript();

    const std::shared_ptr<GuestDisplayState> m_display;
    std::mutex m_mutex;
    std::deque<ReplyScript> m_scripts;
};

} // namespace standinguests
