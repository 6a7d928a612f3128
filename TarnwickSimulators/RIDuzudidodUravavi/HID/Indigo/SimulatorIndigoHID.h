#pragma once

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDValues.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace riduzudidoduravavi {

// SimulatorKit's Indigo message builders as this platform's SimulatorKit
// exports them: each returns a message it allocated with malloc (the caller
// frees it) together with its length, so no allocator slack goes out.
// Plain C structures, as the functions cross a C boundary.
struct IndigoPoint {
    double x;
    double y;
};
struct IndigoSize {
    double width;
    double height;
};
struct IndigoMessageBuffer {
    std::uint8_t* bytes;
    std::size_t length;
};

using IndigoMessageForButton = IndigoMessageBuffer (*)(std::int32_t source, std::int32_t direction, std::int32_t target);
using IndigoMessageForKeyboardArbitrary = IndigoMessageBuffer (*)(std::int32_t keyCode, std::int32_t direction);
using IndigoMessageForHIDArbitrary = IndigoMessageBuffer (*)(std::int32_t target, std::uint32_t usagePage, std::uint32_t usage, std::int32_t direction);
using IndigoMessageForMouseNSEvent = IndigoMessageBuffer (*)(const IndigoPoint* first, const IndigoPoint* second, std::uint32_t target,
                                                             std::uintptr_t eventType, IndigoSize size, std::uint32_t edge);
using IndigoMessageForTrackpadMoveEvent = IndigoMessageBuffer (*)(IndigoPoint point, std::uint32_t target);

// Turns HID events into Indigo message bytes with SimulatorKit's builders:
// touches are composed into the 320-byte two-payload message from a mouse
// template; the rest are the builders' messages with a few words patched.
// A builder that returns nothing, or too short a message, is
// simulatorKitUnavailable rather than a fault. Immutable.
class SimulatorIndigoHID {
public:
    struct Builders {
        IndigoMessageForButton messageForButton = nullptr;
        IndigoMessageForKeyboardArbitrary messageForKeyboardArbitrary = nullptr;
        IndigoMessageForHIDArbitrary messageForHIDArbitrary = nullptr;
        IndigoMessageForMouseNSEvent messageForMouseNSEvent = nullptr;
        IndigoMessageForTrackpadMoveEvent messageForTrackpadMoveEvent = nullptr;
    };

    static constexpr int touchMessageBytes = 320;

    // Throws simulatorKitUnavailable when a builder is missing.
    explicit SimulatorIndigoHID(Builders builders);

    // Fractions of the unrotated screen.
    QByteArray touchMessage(SimulatorHIDDirection direction, SimulatorHIDEdge edge, double x, double y) const;
    QByteArray twoFingerMessage(SimulatorHIDDirection direction, IndigoPoint first, IndigoPoint second) const;
    QByteArray buttonMessage(SimulatorHIDDirection direction, SimulatorHIDButton button) const;
    QByteArray keyboardMessage(std::uint32_t keyCode, SimulatorHIDDirection direction) const;
    QByteArray trackpadMessage(SimulatorTrackpadPoint point, SimulatorTrackpadPhase phase) const;

private:
    Builders m_builders;
};

} // namespace riduzudidoduravavi
