/*
 * Writes the remote-HID event records into keyed containers and turns raw numbers back into their
 * enumerations. The raw-value functions share one template that searches a list of the valid
 * cases. Each encode method opens one container and writes its fields under fixed keys; nested
 * points are handed to the container, which receives them as values with an encode of their own.
 */
#include "RIDuzudidodUravavi/HID/RemoteHID/DTUHIDMessage.h"

#include <array>

namespace riduzudidoduravavi {

namespace {

// Compares with the listed cases instead of checking a range, because some enumerations have gaps.
// A case missing from the caller's list gives nullopt even if the enum declares it, so a new
// enumerator must be added to its list too.
template<class Value, std::size_t count>
std::optional<Value> remoteHIDValueFromRaw(const std::array<Value, count>& cases, std::uint64_t rawValue)
{
    for (Value candidate : cases) {
        if (static_cast<std::uint64_t>(candidate) == rawValue)
            return candidate;
    }
    return std::nullopt;
}

// Accepts any of the enumerations here and yields its number as quint64, which keeps the integer
// type the same for all enumeration fields.
quint64 wire(auto enumeration) { return static_cast<quint64>(enumeration); }

} // namespace

std::optional<DigitizerEventType> digitizerEventTypeFromRawValue(std::uint64_t rawValue)
{
    return remoteHIDValueFromRaw(std::array{DigitizerEventType::start, DigitizerEventType::position, DigitizerEventType::end}, rawValue);
}

std::optional<HIDButtonState> hidButtonStateFromRawValue(std::uint64_t rawValue)
{
    // There is no state 0: raw 0 gives nullopt, 1 gives down and 2 gives up.
    return remoteHIDValueFromRaw(std::array{HIDButtonState::down, HIDButtonState::up}, rawValue);
}

std::optional<ScrollPhase> scrollPhaseFromRawValue(std::uint64_t rawValue)
{
    // The numbers are single bits apart from 0, so 4 gives ended, while 3, a mix of began and
    // changed, gives nullopt.
    return remoteHIDValueFromRaw(std::array{ScrollPhase::undefined, ScrollPhase::began, ScrollPhase::changed, ScrollPhase::ended,
                                            ScrollPhase::cancelled, ScrollPhase::mayBegin},
                                 rawValue);
}

std::optional<ScrollMomentum> scrollMomentumFromRawValue(std::uint64_t rawValue)
{
    // Same number, other meaning than in ScrollPhase: 8 is willBegin here and cancelled there, so
    // the two lookups cannot stand in for each other.
    return remoteHIDValueFromRaw(std::array{ScrollMomentum::undefined, ScrollMomentum::continuing, ScrollMomentum::start, ScrollMomentum::end,
                                            ScrollMomentum::willBegin, ScrollMomentum::interrupted},
                                 rawValue);
}

std::optional<ScrollTarget> scrollTargetFromRawValue(std::uint64_t rawValue)
{
    return remoteHIDValueFromRaw(std::array{ScrollTarget::digitalCrown, ScrollTarget::dial}, rawValue);
}

void DigitizerPoint::encode(XPCEncoderImpl& encoder) const
{
    // The keys are part of the message format; renaming a member must leave its key as it is.
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(x, QStringLiteral("x"));
    container.encode(y, QStringLiteral("y"));
}

void IndigoDigitizerEvent::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(pointOne, QStringLiteral("pointOne"));
    // The second point is the only optional field among these records, hence the separate call.
    container.encodeIfPresent(pointTwo, QStringLiteral("pointTwo"));
    container.encode(wire(eventType), QStringLiteral("eventType"));
    // The cast is not idle: on 64-bit Linux std::uint64_t is unsigned long and quint64 is unsigned
    // long long, which are distinct types to overloads and templates.
    container.encode(quint64(edge), QStringLiteral("edge"));
    container.encode(quint64(target), QStringLiteral("target"));
}

void IndigoButtonEvent::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(quint64(usagePage), QStringLiteral("usagePage"));
    container.encode(quint64(usageCode), QStringLiteral("usageCode"));
    container.encode(wire(state), QStringLiteral("state"));
}

void IndigoKeyboardButtonEvent::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    // Unlike IndigoButtonEvent, this record sends no usage page, only the code and the state.
    container.encode(quint64(usageCode), QStringLiteral("usageCode"));
    container.encode(wire(state), QStringLiteral("state"));
}

void ScrollPoint::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(x, QStringLiteral("x"));
    container.encode(y, QStringLiteral("y"));
    container.encode(z, QStringLiteral("z"));
}

void IndigoScrollEvent::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(point, QStringLiteral("point"));
    container.encode(wire(phase), QStringLiteral("phase"));
    container.encode(wire(momentum), QStringLiteral("momentum"));
    container.encode(wire(target), QStringLiteral("target"));
}

void IndigoVendorDefinedEvent::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    // The 16-bit page and usage and the 32-bit version are widened to the same 64-bit type as the
    // other numbers.
    container.encode(quint64(usagePage), QStringLiteral("usagePage"));
    container.encode(quint64(usage), QStringLiteral("usage"));
    container.encode(quint64(version), QStringLiteral("version"));
    // The bytes go out as one value; their layout is settled by whoever fills the record, not
    // here.
    container.encode(data, QStringLiteral("data"));
}

} // namespace riduzudidoduravavi
