// The stand-in SimulatorKit's code, loaded as the framework's shared object:
// the five Indigo message builders. Each message is a recognisable pattern
// with its arguments at the start, so a test can tell which builder made it
// and with what; the tests' SimulatorKit bundle carries this file's library.
#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHID.h"

#include "RADurerirEdad/Frameworks/RuntimeObject.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

using riduzudidoduravavi::IndigoMessageBuffer;
using riduzudidoduravavi::IndigoPoint;
using riduzudidoduravavi::IndigoSize;

namespace {

constexpr std::size_t mouseMessageBytes = 0x1A0;
constexpr std::size_t trackpadMessageBytes = 0x120;
constexpr std::size_t keyMessageBytes = 0x40;
// Where the touch's direction sits in the part of the mouse message that
// goes into a composed touch message, so the device's guests read it there.
constexpr std::size_t mouseDirectionOffset = 0x30;

IndigoMessageBuffer patternedMessage(std::size_t length, std::initializer_list<std::uint32_t> arguments)
{
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(length));
    if (!bytes)
        return {};
    for (std::size_t index = 0; index < length; ++index)
        bytes[index] = std::uint8_t((index * 7) ^ 0x5A);
    std::size_t offset = 0;
    for (std::uint32_t argument : arguments) {
        std::memcpy(bytes + offset, &argument, sizeof argument);
        offset += sizeof argument;
    }
    return {bytes, length};
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) IndigoMessageBuffer IndigoHIDMessageForButton(std::int32_t source, std::int32_t direction, std::int32_t target)
{
    return patternedMessage(keyMessageBytes, {0xB0, std::uint32_t(source), std::uint32_t(direction), std::uint32_t(target)});
}

__attribute__((visibility("default"))) IndigoMessageBuffer IndigoHIDMessageForKeyboardArbitrary(std::int32_t keyCode, std::int32_t direction)
{
    return patternedMessage(keyMessageBytes, {0xCE, std::uint32_t(keyCode), std::uint32_t(direction)});
}

__attribute__((visibility("default"))) IndigoMessageBuffer IndigoHIDMessageForHIDArbitrary(std::int32_t target, std::uint32_t usagePage, std::uint32_t usage,
                                                                                           std::int32_t direction)
{
    return patternedMessage(keyMessageBytes, {0xAA, std::uint32_t(target), usagePage, usage, std::uint32_t(direction)});
}

__attribute__((visibility("default"))) IndigoMessageBuffer IndigoHIDMessageForMouseNSEvent(const IndigoPoint*, const IndigoPoint* second, std::uint32_t target,
                                                                                           std::uintptr_t eventType, IndigoSize, std::uint32_t edge)
{
    IndigoMessageBuffer message = patternedMessage(mouseMessageBytes, {second ? 2u : 1u, target, std::uint32_t(eventType), edge});
    if (message.bytes) {
        const std::uint32_t direction = std::uint32_t(eventType);
        std::memcpy(message.bytes + mouseDirectionOffset, &direction, sizeof direction);
    }
    return message;
}

__attribute__((visibility("default"))) IndigoMessageBuffer IndigoHIDMessageForTrackpadMoveEvent(IndigoPoint, std::uint32_t target)
{
    return patternedMessage(trackpadMessageBytes, {0x7A, target});
}

// The legacy HID client class is the stand-in's own (StandInSimulatorKit), so nothing is registered here.
__attribute__((visibility("default"))) void TarnwickRegisterFrameworkClasses(radureriredad::RuntimeClassRegistrar*) { }

} // extern "C"
