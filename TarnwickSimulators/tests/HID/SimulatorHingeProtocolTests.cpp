/*
 * Feeds hand-built XPC events to SimulatorHingeProtocol::latestAngle and checks which sample wins
 * and which batches are refused, with their error text. The helpers nest: measurement fills the
 * angle of validSample, batch wraps samples in an event, and latest or refusal reduces the result
 * to a number or a message. Sample timestamps are read against the window that latest passes, 0 to
 * 20 by default. The last test goes the other way and encodes a StreamInput.
 */
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"
#include "RIDuzudidodUravavi/HID/Hinge/SimulatorHingeProtocol.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;

namespace {

// Shared by both sides: batch writes it into the event by default and latest passes it as the
// expected channel.
const QUuid channel = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));

// Filled by position, so the member order matters: {10, 30} is time 10 at 30 degrees with the
// default unit.
struct HingeSampleValues {
    double timestamp;
    double degrees;
    QByteArray symbol = QByteArray("\xC2\xB0");
    double coefficient = 1;
};

XPCObject measurement(const HingeSampleValues& values)
{
    XPCObject converter = XPCObject::dictionary();
    converter.setValue("coefficient", XPCObject::doubleValue(values.coefficient));
    // Accepted samples carry a negative zero too. It equals 0.0 by value but not by bit pattern.
    converter.setValue("constant", XPCObject::doubleValue(-0.0));
    XPCObject unit = XPCObject::dictionary();
    unit.setValue("symbol", XPCObject::string(values.symbol));
    unit.setValue("converter", converter);
    XPCObject angle = XPCObject::dictionary();
    angle.setValue("value", XPCObject::doubleValue(values.degrees));
    angle.setValue("unit", unit);
    return angle;
}

XPCObject validSample(const HingeSampleValues& values)
{
    XPCObject sample = XPCObject::dictionary();
    sample.setValue("isAngleValid", XPCObject::boolean(true));
    sample.setValue("timestamp", XPCObject::doubleValue(values.timestamp));
    sample.setValue("angle", measurement(values));
    return sample;
}

// Has no timestamp or angle, yet must not cause an error, so the validity flag has to be read
// before those fields are required.
XPCObject invalidSample()
{
    XPCObject sample = XPCObject::dictionary();
    sample.setValue("isAngleValid", XPCObject::boolean(false));
    return sample;
}

// QUuid prints lower case, hence toUpper: the channel text is compared with case, and the
// lower-case form is refused below.
XPCObject batch(const std::vector<XPCObject>& samples, const QString& channelText = channel.toString(QUuid::WithoutBraces).toUpper())
{
    XPCObject elements = XPCObject::array();
    for (const XPCObject& sample : samples)
        elements.append(sample);
    XPCObject pushing = XPCObject::dictionary();
    pushing.setValue("elements", elements);
    XPCObject status = XPCObject::dictionary();
    status.setValue("pushing", pushing);
    XPCObject event = XPCObject::dictionary();
    event.setValue("XPCSideChannel.uniqueIdentifier", XPCObject::string(channelText.toUtf8()));
    event.setValue("CoreDevice.XPCMessageKey.sideChannelStatus", status);
    return event;
}

// Both ends of the window count: with since 5 a sample at 5 qualifies, and with now 20 so does one
// at 20.
std::optional<double> latest(const XPCObject& message, double since = 0, double now = 20)
{
    const std::optional<SimulatorHingeAngle> angle = SimulatorHingeProtocol::latestAngle(message, channel, since, now);
    return angle ? std::optional<double>(angle->degrees()) : std::nullopt;
}

// Returns "no error" when nothing is thrown, so a missing refusal shows up as a readable mismatch.
QString refusal(const XPCObject& message)
{
    try {
        latest(message);
    } catch (const duzudevi::UserFacingError& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(SimulatorHingeProtocol, TheNewestQualifyingSampleWins)
{
    // Two samples tie at time 12, and the later one in the array wins, giving 50 and not 40.
    EXPECT_EQ(latest(batch({validSample({10, 30}), validSample({12, 40}), validSample({12, 50})})), 50.0);
    EXPECT_EQ(latest(batch({invalidSample(), invalidSample()})), std::nullopt);
    EXPECT_EQ(latest(batch({})), std::nullopt);
    EXPECT_EQ(latest(batch({validSample({20, 180})})), 180.0) << "a sample at now qualifies";
    EXPECT_EQ(latest(batch({validSample({5, 10}), validSample({4.9, 20})}), 5), 10.0) << "a stale sample is skipped";
    // 64 samples is the largest batch accepted; 65 are refused below.
    EXPECT_EQ(latest(batch(std::vector<XPCObject>(64, invalidSample()))), std::nullopt);
}

TEST(SimulatorHingeProtocol, BrokenBatchesAreRefused)
{
    const QString malformed = QStringLiteral("Invalid simulator CoreDevice response: ");
    EXPECT_EQ(refusal(batch(std::vector<XPCObject>(65, invalidSample()))), malformed + QStringLiteral("Oversized sample batch"));
    EXPECT_EQ(refusal(batch({validSample({1, 1})}, channel.toString(QUuid::WithoutBraces))), malformed + QStringLiteral("Unexpected side channel"));
    // Time 30 lies past now, 20. Such a sample fails the whole batch, whereas a stale one is
    // merely skipped.
    EXPECT_EQ(refusal(batch({validSample({30, 1})})), malformed + QStringLiteral("Sample timestamp is in the future"));
    // The older sample is good, but the newer one in another unit is still refused instead of
    // falling back to 10 degrees.
    EXPECT_EQ(refusal(batch({validSample({1, 10}), validSample({2, 1, QByteArray("rad"), 57.3})})), malformed + QStringLiteral("Angle is not in degrees"));
    // The range error comes without the malformed prefix that the other refusals share.
    EXPECT_EQ(refusal(batch({validSample({1, 180.5})})), QStringLiteral("Hinge angle must be finite and between 0 and 180 degrees"));
    // Infinity is stopped before the range check, so the message names the field instead.
    EXPECT_EQ(refusal(batch({validSample({1, std::numeric_limits<double>::infinity()})})), malformed + QStringLiteral("angle"));
    XPCObject brokenAngle = validSample({1, 1});
    brokenAngle.setValue("angle", XPCObject::string("ninety"));
    // Pins the path only as far as the elements; what follows it is left open.
    EXPECT_TRUE(refusal(batch({brokenAngle})).startsWith(malformed + QStringLiteral("CoreDevice.XPCMessageKey.sideChannelStatus.pushing.elements.")));
}

TEST(SimulatorHingeProtocol, TheStreamInputCarriesTheSideChannelAndADuration)
{
    const SimulatorHingeProtocol::StreamInput input{{{1.0, SimulatorHingeProtocol::Unit::degrees()}, {500'000'000'000'000'000ULL}}, {channel}};
    const XPCObject encoded = XPCEncoder::encode(input);
    const XPCObject interval = encoded.value("actualInput").value("updateInterval");
    // Asserted, not expected, because the at() calls below need an array.
    ASSERT_EQ(interval.type(), XPCType::array);
    EXPECT_EQ(interval.at(0).type(), XPCType::int64);
    EXPECT_EQ(interval.at(1).uint64Value(), 500'000'000'000'000'000ULL);
    // The request carries the channel as a native uuid, while the events built by batch carry it
    // as text.
    EXPECT_EQ(encoded.value("streamProxy").value("sideChannel").type(), XPCType::uuid);
    EXPECT_EQ(encoded.value("actualInput").value("changeThreshold").value("unit").value("symbol").stringBytes(), QByteArray("\xC2\xB0"));
}
