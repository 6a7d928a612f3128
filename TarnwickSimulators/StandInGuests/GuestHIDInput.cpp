/*
 * Translates two kinds of HID message, XPC dictionaries and raw Indigo bytes, into calls on one
 * GuestDisplayInput. Both take methods check the form of a message and drop what does not fit
 * without an error. What remains meets in touch and keyboardUsage, so both sources share the same
 * pressed state and key mapping. senderEnded lifts a finger that is still down.
 */
#include "StandInGuests/GuestHIDInput.h"

#include "ServiceWire/KeyboardUsageTable.h"

#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHID.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/DTUHIDMessage.h"

#include <QtEndian>

#include <cstring>

using riduzudidoduravavi::XPCObject;
using riduzudidoduravavi::XPCType;

namespace standinguests {

namespace {

// X servers number a key as the kernel does, eight higher.
constexpr quint32 evdevToXKeycode = 8;

// Where the stand-in SimulatorKit's messages carry what the display needs.
constexpr int indigoTouchDirectionOffset = 0x30;
constexpr int indigoTouchXOffset = 0x3C;
constexpr int indigoTouchYOffset = 0x44;
constexpr std::uint32_t indigoKeyboardMarker = 0xCE;
constexpr int indigoKeyboardBytes = 0x40;
constexpr std::int32_t indigoDown = 1;
constexpr std::int32_t indigoUp = 2;

// The type must match exactly: a signed integer under the key counts as absent, just like a
// missing value.
std::optional<quint64> unsignedIn(const XPCObject& dictionary, const char* key)
{
    const XPCObject value = dictionary.value(key);
    if (!value.exists() || value.type() != XPCType::uint64)
        return std::nullopt;
    return value.uint64Value();
}

std::optional<QPointF> pointIn(const XPCObject& dictionary, const char* key)
{
    const XPCObject point = dictionary.value(key);
    if (!point.exists() || point.type() != XPCType::dictionary)
        return std::nullopt;
    const XPCObject x = point.value("x");
    const XPCObject y = point.value("y");
    if (!x.exists() || !y.exists() || x.type() != XPCType::doubleValue || y.type() != XPCType::doubleValue)
        return std::nullopt;
    return QPointF(x.doubleValue(), y.doubleValue());
}

bool isMessageOfType(const XPCObject& message, const QString& type)
{
    const XPCObject named = message.value("messageType");
    return named.exists() && named.type() == XPCType::string && named.stringBytes() == type.toUtf8();
}

// The bytes are copied out because a double at an offset such as 0x3C is not aligned to eight
// bytes. The offset is not checked here, so callers compare the message size first.
double doubleAt(const QByteArray& message, int offset)
{
    double value = 0;
    std::memcpy(&value, message.constData() + offset, sizeof value);
    return value;
}

std::int32_t wordAt(const QByteArray& message, int offset)
{
    return qFromLittleEndian<std::int32_t>(message.constData() + offset);
}

} // namespace

// The display must not be null, since the methods use it without asking.
GuestHIDInput::GuestHIDInput(std::unique_ptr<GuestDisplayInput> display)
    : m_display(std::move(display))
{
}

void GuestHIDInput::takeRemoteHIDMessage(const XPCObject& message)
{
    if (!message.exists() || message.type() != XPCType::dictionary)
        return;
    const XPCObject payload = message.value("payload");
    if (!payload.exists() || payload.type() != XPCType::dictionary)
        return;
    if (isMessageOfType(message, riduzudidoduravavi::IndigoDigitizerEvent::messageType)) {
        const std::optional<QPointF> point = pointIn(payload, "pointOne");
        const std::optional<quint64> eventType = unsignedIn(payload, "eventType");
        // A second point marks a two-finger gesture, and the whole event is dropped, not reduced
        // to its first finger.
        if (!point || !eventType || payload.value("pointTwo").exists())
            return;
        // Every event type but the end counts as down. That suits touchDown, which presses on the
        // first call and only moves the pointer on the following ones.
        touch(*eventType != quint64(riduzudidoduravavi::DigitizerEventType::end), *point);
    } else if (isMessageOfType(message, riduzudidoduravavi::IndigoKeyboardButtonEvent::messageType)) {
        const std::optional<quint64> usage = unsignedIn(payload, "usageCode");
        const std::optional<quint64> state = unsignedIn(payload, "state");
        // A state other than down is taken as a release.
        if (usage && state)
            keyboardUsage(*usage, *state == quint64(riduzudidoduravavi::HIDButtonState::down));
    }
}

void GuestHIDInput::takeIndigoMessage(const QByteArray& message)
{
    // Raw messages are told apart by their exact size, and the keyboard ones by a marker in their
    // first word as well. A direction that is neither down nor up is ignored in both.
    if (message.size() == riduzudidoduravavi::SimulatorIndigoHID::touchMessageBytes) {
        const std::int32_t direction = wordAt(message, indigoTouchDirectionOffset);
        if (direction == indigoDown || direction == indigoUp)
            touch(direction == indigoDown, QPointF(doubleAt(message, indigoTouchXOffset), doubleAt(message, indigoTouchYOffset)));
    } else if (message.size() == indigoKeyboardBytes && quint32(wordAt(message, 0)) == indigoKeyboardMarker) {
        // The usage lies at byte 4 and the direction at byte 8, both well inside the 64 bytes just
        // checked.
        const std::int32_t direction = wordAt(message, 8);
        if (direction == indigoDown || direction == indigoUp)
            keyboardUsage(quint32(wordAt(message, 4)), direction == indigoDown);
    }
}

void GuestHIDInput::senderEnded()
{
    m_display->releaseHeld();
}

void GuestHIDInput::touch(bool isDown, QPointF fraction)
{
    if (isDown)
        m_display->touchDown(fraction);
    else
        m_display->touchUp(fraction);
}

void GuestHIDInput::keyboardUsage(quint64 usage, bool isDown)
{
    // The range is checked before the cast to 32 bits, which would otherwise turn 0x100000004 into
    // the valid-looking usage 4.
    const std::optional<std::uint32_t> evdev = usage <= 0xFFFF ? servicewire::evdevKeyOfHIDKeyboardUsage(std::uint32_t(usage)) : std::nullopt;
    // X key codes have eight bits: evdev key 30 becomes 38, key 247 becomes 255, and key 248 or
    // higher is dropped.
    if (!evdev || *evdev + evdevToXKeycode > 255)
        return;
    m_display->key(std::uint8_t(*evdev + evdevToXKeycode), isDown);
}

} // namespace standinguests
