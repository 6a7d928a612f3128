/*
 * Builds the fixed-layout messages for the workspace port and prepares them for sending.
 * workspaceMessage fills a zeroed buffer with little-endian words at fixed offsets, and
 * addressedTo later adds the port to a copy.
 */
#include "RIDuzudidodUravavi/HID/Purple/PurpleWorkspaceMessage.h"

#include <QtEndian>

namespace riduzudidoduravavi::PurpleWorkspaceMessage {

namespace {

constexpr std::uint32_t copySendRight = 19;
constexpr std::uint32_t messageIdentifier = 123;
constexpr std::uint32_t orientationChangeEvent = 0x20032;
constexpr std::uint32_t lockButtonEvent = 0x203F6;

// Writes four bytes without a bounds check; the offset must leave room for them, as 76 does in a
// buffer of 112.
void writeWord(QByteArray& message, int offset, std::uint32_t value) { qToLittleEndian(value, message.data() + offset); }

QByteArray workspaceMessage(std::uint32_t eventType, std::uint32_t payloadLength, std::uint32_t payload)
{
    QByteArray message(builtBytes, '\0');
    writeWord(message, 0, copySendRight);
    // addressedTo reads this word back to decide where to cut, so it must stay at offset 4.
    writeWord(message, 4, sentBytes);
    writeWord(message, 20, messageIdentifier);
    writeWord(message, 24, eventType);
    writeWord(message, 72, payloadLength);
    writeWord(message, 76, payload);
    return message;
}

} // namespace

QByteArray orientation(SimulatorHIDDeviceOrientation orientation)
{
    // The payload is the enumerator's number in one 32-bit word, hence the length of 4; the lock
    // button has no payload and states 0.
    return workspaceMessage(orientationChangeEvent, 4, static_cast<std::uint32_t>(orientation));
}

QByteArray lockButton() { return workspaceMessage(lockButtonEvent, 0, 0); }

QByteArray addressedTo(const QByteArray& message, std::uint32_t port)
{
    // The caller's message stays as built, so it can be addressed again to another port.
    QByteArray addressed = message;
    writeWord(addressed, remotePortOffset, port);
    const std::uint32_t size = qFromLittleEndian<std::uint32_t>(addressed.constData() + 4);
    return addressed.left(int(size));
}

} // namespace riduzudidoduravavi::PurpleWorkspaceMessage
