/*
 * Builds the byte messages for touches, buttons, keys and trackpad moves by calling SimulatorKit's
 * C builders and patching fixed offsets in the results. Each builder result passes through
 * takeMessage(), which copies it, frees it and checks that it is long enough for the patches that
 * follow. A single touch goes further and is assembled in a new buffer from parts of a builder's
 * message. Nothing is kept between calls apart from the builder pointers, which the constructor
 * has checked.
 */
#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHID.h"

#include "RIDuzudidodUravavi/HID/Events/ConsumerUsagePage.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"

#include <QtEndian>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace riduzudidoduravavi {

namespace {

constexpr std::uint32_t buttonTarget = 0x33;
constexpr std::uint32_t pointerTarget = 0x32;
constexpr std::uint32_t trackpadTarget = 0x16;
constexpr IndigoSize touchSize{1.0, 1.0};

// The two payloads lie back to back and fill the touch message: 0x20 + 0x90 = 0xB0, and 0xB0 +
// 0x90 = 0x140, which is the 320 of touchMessageBytes. A change to one value has to keep these
// sums.
constexpr int payloadOffset = 0x20;
constexpr int payloadBytes = 0x90;
constexpr int secondPayloadOffset = 0xB0;

// The enumerator values go to the builders as they are, so renumbering SimulatorHIDDirection
// changes the messages.
std::int32_t wireDirection(SimulatorHIDDirection direction) { return static_cast<std::int32_t>(direction); }

// The builder's message as bytes of ours; the builder's allocation is freed here.
QByteArray takeMessage(IndigoMessageBuffer built, int shortestLength)
{
    if (!built.bytes)
        throw SimulatorHIDError::simulatorKitUnavailable();
    const QByteArray bytes(reinterpret_cast<const char*>(built.bytes), qsizetype(built.length));
    // Freed before the length check, so a message that is refused as too short is released as
    // well. shortestLength must cover the furthest byte the caller reads or patches; callers that
    // patch nothing pass 0.
    std::free(built.bytes);
    if (bytes.size() < shortestLength)
        throw SimulatorHIDError::simulatorKitUnavailable();
    return bytes;
}

// Neither writer checks bounds; the caller guarantees that the offset plus 4 or 8 bytes fits.
// Offsets may be unaligned for their type, as 0x3C is for a double, which is why bytes are copied
// and no typed pointer is used.
void writeWord(QByteArray& message, int offset, std::uint32_t value) { qToLittleEndian(value, message.data() + offset); }
void writeDouble(QByteArray& message, int offset, double value) { std::memcpy(message.data() + offset, &value, sizeof value); }

// The host's monotonic time in nanoseconds, the payloads' time stamp.
std::uint64_t monotonicStamp()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened to 64 bits before multiplying: 5 s and 20 ns give 5000000020.
    return std::uint64_t(now.tv_sec) * 1'000'000'000ULL + std::uint64_t(now.tv_nsec);
}

// Says which builder a button needs: with arbitrary set the number is a usage on the consumer
// page, otherwise it is the source for messageForButton.
struct ButtonCall {
    bool arbitrary = false;
    std::uint32_t sourceOrUsage = 0;
};

ButtonCall indigoButtonCall(SimulatorHIDButton button)
{
    switch (button) {
    case SimulatorHIDButton::applePay: return {false, 0x1F4};
    case SimulatorHIDButton::homeButton: return {false, 0};
    case SimulatorHIDButton::lock: return {false, 1};
    case SimulatorHIDButton::sideButton: return {false, 0xBB8};
    case SimulatorHIDButton::siri: return {false, 0x400002};
    case SimulatorHIDButton::playPause: return {true, 0xCD};
    case SimulatorHIDButton::volumeUp: return {true, 0xE9};
    case SimulatorHIDButton::volumeDown: return {true, 0xEA};
    case SimulatorHIDButton::eject: return {true, 0xB8};
    }
    return {};
}

} // namespace

SimulatorIndigoHID::SimulatorIndigoHID(Builders builders)
    : m_builders(builders)
{
    // Checked once here, so the message methods can call the pointers without testing them.
    const bool complete = builders.messageForButton && builders.messageForKeyboardArbitrary && builders.messageForHIDArbitrary
                          && builders.messageForMouseNSEvent && builders.messageForTrackpadMoveEvent;
    if (!complete)
        throw SimulatorHIDError::simulatorKitUnavailable();
}

QByteArray SimulatorIndigoHID::touchMessage(SimulatorHIDDirection direction, SimulatorHIDEdge edge, double x, double y) const
{
    const IndigoPoint point{x, y};
    QByteArray mouse = takeMessage(m_builders.messageForMouseNSEvent(&point, nullptr, pointerTarget, std::uintptr_t(wireDirection(direction)), touchSize,
                                                                     static_cast<std::uint32_t>(edge)),
                                   0xA0);
    // Patched into the template before it is copied, so both payloads receive the caller's
    // coordinates.
    writeDouble(mouse, 0x3C, x);
    writeDouble(mouse, 0x44, y);
    // Zero-filled because not every byte is written later: 0x2C to 0x2F and 0xA0 to 0xAF, for
    // instance, stay zero.
    QByteArray message(touchMessageBytes, '\0');
    writeWord(message, 0x18, payloadBytes);
    message[0x1C] = char(2);
    writeWord(message, payloadOffset, 11);
    qToLittleEndian(monotonicStamp(), message.data() + 0x24);
    // Takes 0x70 bytes of the template, up to 0xA0, which is the shortest length demanded above.
    std::memcpy(message.data() + 0x30, mouse.constData() + 0x30, 0xA0 - 0x30);
    // Runs after the first payload is complete, so the second repeats its time stamp and
    // coordinates; x at 0x3C appears again at 0xCC.
    std::memcpy(message.data() + secondPayloadOffset, message.constData() + payloadOffset, payloadBytes);
    // These two words are where the second payload differs from the first, so they must follow the
    // copy, which would overwrite them.
    writeWord(message, 0xC0, 1);
    writeWord(message, 0xC4, 2);
    return message;
}

QByteArray SimulatorIndigoHID::twoFingerMessage(SimulatorHIDDirection direction, IndigoPoint first, IndigoPoint second) const
{
    // The furthest patch is the second finger's y, 8 bytes at 0x184, hence the minimum of 0x18C.
    QByteArray message =
        takeMessage(m_builders.messageForMouseNSEvent(&first, &second, pointerTarget, std::uintptr_t(wireDirection(direction)), touchSize, 0), 0x18C);
    // The first finger is written twice and the second once, at offsets 0xA0 apart: 0x3C, 0xDC,
    // 0x17C. This spacing is the builder's and differs from the 0x90 used in touchMessage().
    for (int offset : {0x3C, 0xDC}) {
        writeDouble(message, offset, first.x);
        writeDouble(message, offset + 8, first.y);
    }
    writeDouble(message, 0x17C, second.x);
    writeDouble(message, 0x184, second.y);
    return message;
}

QByteArray SimulatorIndigoHID::buttonMessage(SimulatorHIDDirection direction, SimulatorHIDButton button) const
{
    const ButtonCall call = indigoButtonCall(button);
    // The two builders take the target at opposite ends of their argument lists, and both are
    // plain integers, so a mix-up would still compile.
    if (call.arbitrary)
        return takeMessage(m_builders.messageForHIDArbitrary(std::int32_t(pointerTarget), consumerUsagePage, call.sourceOrUsage, wireDirection(direction)), 0);
    return takeMessage(m_builders.messageForButton(std::int32_t(call.sourceOrUsage), wireDirection(direction), std::int32_t(buttonTarget)), 0);
}

QByteArray SimulatorIndigoHID::keyboardMessage(std::uint32_t keyCode, SimulatorHIDDirection direction) const
{
    return takeMessage(m_builders.messageForKeyboardArbitrary(std::int32_t(keyCode), wireDirection(direction)), 0);
}

QByteArray SimulatorIndigoHID::trackpadMessage(SimulatorTrackpadPoint point, SimulatorTrackpadPhase phase) const
{
    // The last word patched below is at 0x108, so 0x10C bytes are needed. The patched offsets come
    // in pairs 0xA0 apart, such as 0x38 with 0xD8 and 0x64 with 0x104; a phase other than began or
    // ended leaves the message as built.
    QByteArray message = takeMessage(m_builders.messageForTrackpadMoveEvent(IndigoPoint{point.x(), point.y()}, trackpadTarget), 0x10C);
    if (phase == SimulatorTrackpadPhase::began) {
        writeWord(message, 0x38, 0x23);
        writeWord(message, 0xD8, 3);
    } else if (phase == SimulatorTrackpadPhase::ended) {
        writeWord(message, 0x38, 0x21);
        writeWord(message, 0x64, 0);
        writeWord(message, 0x68, 0);
        writeWord(message, 0xD8, 1);
        writeWord(message, 0x104, 0);
        writeWord(message, 0x108, 0);
    }
    return message;
}

} // namespace riduzudidoduravavi
