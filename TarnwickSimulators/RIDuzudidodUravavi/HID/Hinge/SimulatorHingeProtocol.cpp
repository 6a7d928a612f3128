/*
 * Converts the hinge-angle stream to and from XPC containers and reduces a pushed batch to one
 * angle. The encode methods nest the way the structures do: StreamInput writes its ActualInput and
 * StreamProxy, and a Measurement writes its Unit, which writes its Converter. In the other
 * direction latestAngle() has a StreamEvent decoded from the message, checks its channel and size,
 * then walks the samples. Decoding keeps an unreadable angle as a value, so the batch rules decide
 * later whether it matters.
 */
#include "RIDuzudidodUravavi/HID/Hinge/SimulatorHingeProtocol.h"

#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReplyReading.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"

#include <cmath>

namespace riduzudidoduravavi::SimulatorHingeProtocol {

namespace {

constexpr std::size_t largestBatch = 64;
const QString degreeSign = QString(QChar(0x00B0));

SimulatorCoreDeviceError hingeMalformed(const QString& text) { return SimulatorCoreDeviceError::malformed(text); }

// Exact comparison is intended: a unit with the right symbol but a coefficient of 2, or any
// offset, would give the value another meaning. These are the same three values that
// Unit::degrees() writes.
bool isInDegrees(const Unit& unit)
{
    return unit.symbol == degreeSign && unit.converter.coefficient == 1 && unit.converter.constant == 0;
}

// The angle of a valid sample; throws for the first rule it breaks.
double checkedDegrees(const Sample::Valid& sample)
{
    if (const auto* failure = std::get_if<XPCDecodingError>(&sample.angle))
        throw hingeMalformed(CoreDeviceReplyReading::describeDecodingError(*failure));
    const Measurement& angle = std::get<Measurement>(sample.angle);
    // Has to come before the range check: NaN compares false with both 0 and 180 and would pass
    // it.
    if (!std::isfinite(angle.value))
        throw hingeMalformed(QStringLiteral("angle"));
    if (!isInDegrees(angle.unit))
        throw hingeMalformed(QStringLiteral("Angle is not in degrees"));
    // Both ends are allowed, so 0 and 180 pass while 180.5 throws. The limits only make sense once
    // the unit is known to be degrees.
    if (angle.value < 0 || angle.value > 180)
        throw HingeError::invalidAngle();
    return angle.value;
}

} // namespace

// The keys here are the ones decode() reads, so a renamed key has to change in both.
void Converter::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(coefficient, QStringLiteral("coefficient"));
    container.encode(constant, QStringLiteral("constant"));
}

Converter Converter::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    // Braced initialisers run left to right, so the coefficient is read first and its failure is
    // the one reported when both are bad.
    return Converter{container.decode<double>(QStringLiteral("coefficient")), container.decode<double>(QStringLiteral("constant"))};
}

void Unit::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(symbol, QStringLiteral("symbol"));
    container.encode(converter, QStringLiteral("converter"));
}

Unit Unit::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    return Unit{container.decode<QString>(QStringLiteral("symbol")), container.decode<Converter>(QStringLiteral("converter"))};
}

Unit Unit::degrees() { return Unit{degreeSign, Converter{1, 0}}; }

void Measurement::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(value, QStringLiteral("value"));
    container.encode(unit, QStringLiteral("unit"));
}

Measurement Measurement::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    return Measurement{container.decode<double>(QStringLiteral("value")), container.decode<Unit>(QStringLiteral("unit"))};
}

void Duration::encode(XPCEncoderImpl& encoder) const
{
    // Position carries the meaning here, so the zero must stay first. The single 64-bit count
    // reaches about 18.4 seconds; 100 ms is written as [0, 100000000000000000].
    XPCUnkeyedEncodingContainer container = encoder.unkeyedContainer();
    container.encode(qint64(0));
    container.encode(attoseconds);
}

void ActualInput::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(changeThreshold, QStringLiteral("changeThreshold"));
    container.encode(updateInterval, QStringLiteral("updateInterval"));
}

void StreamProxy::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(sideChannel, QStringLiteral("sideChannel"));
}

void StreamInput::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(actualInput, QStringLiteral("actualInput"));
    container.encode(streamProxy, QStringLiteral("streamProxy"));
}

Sample Sample::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    // An invalid sample ends here, before its timestamp and angle are read, so neither needs to be
    // present or readable.
    if (!container.decode<bool>(QStringLiteral("isAngleValid")))
        return Sample{};
    // The timestamp is read outside the try: if it fails to read, the whole decode fails, whereas
    // a bad angle is only stored.
    Valid valid{container.decode<double>(QStringLiteral("timestamp")), Measurement{}};
    // An angle that does not read is judged with the batch, not here.
    try {
        valid.angle = container.decode<Measurement>(QStringLiteral("angle"));
    } catch (const XPCDecodingError& failure) {
        valid.angle = failure;
    }
    return Sample{std::move(valid)};
}

StreamEvent StreamEvent::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    // The channel identifier sits at the top level of the message, while the samples lie two
    // levels down, under the status and then "pushing".
    const XPCKeyedDecodingContainer status = container.nestedContainer(QStringLiteral("CoreDevice.XPCMessageKey.sideChannelStatus"));
    const XPCKeyedDecodingContainer pushing = status.nestedContainer(QStringLiteral("pushing"));
    return StreamEvent{container.decode<QString>(QStringLiteral("XPCSideChannel.uniqueIdentifier")),
                       pushing.decode<std::vector<Sample>>(QStringLiteral("elements"))};
}

std::optional<SimulatorHingeAngle> latestAngle(const XPCObject& message, const QUuid& sideChannel, double since, double now)
{
    const StreamEvent event = CoreDeviceReplyReading::read<StreamEvent>(message);
    // QUuid prints lower-case digits, so they are raised to upper case before an exact comparison;
    // an identifier sent in lower case does not match.
    if (event.channel != sideChannel.toString(QUuid::WithoutBraces).toUpper())
        throw hingeMalformed(QStringLiteral("Unexpected side channel"));
    if (event.elements.size() > largestBatch)
        throw hingeMalformed(QStringLiteral("Oversized sample batch"));
    std::optional<double> bestTimestamp;
    std::optional<double> bestDegrees;
    for (const Sample& sample : event.elements) {
        if (!sample.valid)
            continue;
        const double timestamp = sample.valid->timestamp;
        if (!std::isfinite(timestamp))
            throw hingeMalformed(QStringLiteral("timestamp"));
        // Tested before the since check and for every valid sample, so one future timestamp fails
        // the batch even if other samples qualify. A NaN now fails at the first valid sample.
        if (std::isnan(now) || timestamp > now)
            throw hingeMalformed(QStringLiteral("Sample timestamp is in the future"));
        // Samples older than since are dropped before their angle is looked at, so an unreadable
        // angle there does no harm. A NaN since drops them all and the result is none.
        if (std::isnan(since) || timestamp < since)
            continue;
        // Checked before comparing timestamps, so a bad angle throws even when a newer sample
        // would have won.
        const double degrees = checkedDegrees(*sample.valid);
        // Order in the batch does not matter except for ties, where the later element wins. With
        // since 10 and now 20, samples 15 at 90 degrees, 12 at 30 and 15 at 95 give 95.
        if (!bestTimestamp || timestamp >= *bestTimestamp) {
            bestTimestamp = timestamp;
            bestDegrees = degrees;
        }
    }
    if (!bestDegrees)
        return std::nullopt;
    return SimulatorHingeAngle(*bestDegrees);
}

} // namespace riduzudidoduravavi::SimulatorHingeProtocol
