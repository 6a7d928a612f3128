/*
 * Checks how HID events are laid out as XPC dictionaries and how a finger contact becomes start,
 * position and end events. The message tests encode an event and look at key names, value types
 * and raw numbers, since the receiver sees these and not the C++ types. The contact test feeds one
 * tracker a sequence of directions, where each result depends on the calls before it.
 */
#include "RIDuzudidodUravavi/HID/Digitizer/DigitizerContactTracker.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/DTUHIDMessage.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;

namespace {

// Sorting makes the comparison independent of the order in which the dictionary is walked, so the
// expected lists have to be alphabetical. Returning true from the callback lets the walk go on to
// the next key.
QStringList keysOf(const XPCObject& dictionary)
{
    QStringList keys;
    dictionary.forEach([&keys](const QByteArray& key, const XPCObject&) {
        keys.append(QString::fromUtf8(key));
        return true;
    });
    keys.sort();
    return keys;
}

} // namespace

TEST(RemoteHIDMessages, OneFingerDigitizerEventLeavesOutTheSecondPoint)
{
    IndigoDigitizerEvent event;
    event.pointOne = {0.25, 0.5};
    event.eventType = DigitizerEventType::position;
    event.edge = 2;
    const XPCObject single = XPCEncoder::encode(event);
    // With no second finger the key pointTwo is absent altogether; it is not sent as a null or a
    // zero point.
    EXPECT_EQ(keysOf(single), (QStringList{"edge", "eventType", "pointOne", "target"}));
    EXPECT_EQ(single.value("eventType").uint64Value(), 1u);
    EXPECT_EQ(single.value("edge").uint64Value(), 2u);
    EXPECT_EQ(single.value("pointOne").value("y").doubleValue(), 0.5);
    event.pointTwo = DigitizerPoint{0.75, 0.5};
    EXPECT_EQ(keysOf(XPCEncoder::encode(event)), (QStringList{"edge", "eventType", "pointOne", "pointTwo", "target"}));
}

TEST(RemoteHIDMessages, ProbeIsABarrierKeyUpOnTheProbedService)
{
    // The envelope carries the message type, the barrier flag and the target service, and the
    // event itself sits under payload. The event releases usage code 0, so no key press is sent.
    const XPCObject probe = XPCEncoder::encode(DTUHIDMessage<IndigoKeyboardButtonEvent>{
        IndigoKeyboardButtonEvent::messageType, true, remotehid::digitizerService, IndigoKeyboardButtonEvent{0, HIDButtonState::up}});
    EXPECT_EQ(probe.value("messageType").stringBytes(), QByteArray("IndigoKeyboardButtonEvent"));
    EXPECT_TRUE(probe.value("isBarrier").boolValue());
    EXPECT_EQ(probe.value("featureIdentifier").stringBytes(), QByteArray("com.apple.coredevice.feature.remote.hid.digitizer"));
    // The type is checked besides the value, so the zero code has to be present as an unsigned
    // integer.
    EXPECT_EQ(probe.value("payload").value("usageCode").type(), XPCType::uint64);
    EXPECT_EQ(probe.value("payload").value("usageCode").uint64Value(), 0u);
    // Up is sent as 2. Zero is no button state at all, as the raw value test below shows.
    EXPECT_EQ(probe.value("payload").value("state").uint64Value(), 2u);
}

TEST(RemoteHIDMessages, VendorEventWithNoBytesStillCarriesData)
{
    // An empty byte array still has to give a data entry, so the key stays in the dictionary with
    // its proper type.
    const XPCObject vendor = XPCEncoder::encode(IndigoVendorDefinedEvent{0xFF61, 0x5B, 0, QByteArray()});
    EXPECT_EQ(vendor.value("data").type(), XPCType::data);
    EXPECT_EQ(vendor.value("usagePage").uint64Value(), 0xFF61u);
    const XPCObject scroll = XPCEncoder::encode(IndigoScrollEvent{{0, 1.5, 0}, ScrollPhase::changed, ScrollMomentum::undefined, ScrollTarget::digitalCrown});
    EXPECT_EQ(keysOf(scroll), (QStringList{"momentum", "phase", "point", "target"}));
    EXPECT_EQ(scroll.value("phase").uint64Value(), 2u);
}

TEST(RemoteHIDMessages, RawValuesOutsideTheListsHaveNoCase)
{
    // The raw values have gaps: 2 is changed and 128 is mayBegin, but 3 gives no result and is not
    // rounded to a neighbour.
    EXPECT_FALSE(scrollPhaseFromRawValue(3));
    EXPECT_FALSE(hidButtonStateFromRawValue(0));
    EXPECT_EQ(scrollPhaseFromRawValue(128), ScrollPhase::mayBegin);
    EXPECT_EQ(scrollMomentumFromRawValue(16), ScrollMomentum::interrupted);
}

TEST(DigitizerContactTracker, StartsMovesEndsAndNoticesInterruptions)
{
    DigitizerContactTracker contact;
    // An up without a contact still answers end and leaves no contact open, so a stray release
    // needs no special handling by the caller.
    EXPECT_EQ(contact.advance(SimulatorHIDDirection::up, 0), DigitizerEventType::end);
    EXPECT_FALSE(contact.startedAt());
    EXPECT_EQ(contact.advance(SimulatorHIDDirection::down, 0), DigitizerEventType::start);
    // Once a contact is open, a further down counts as movement. Only an up closes it, after which
    // the next down starts afresh.
    EXPECT_EQ(contact.advance(SimulatorHIDDirection::down, 0), DigitizerEventType::position);
    EXPECT_EQ(contact.advance(SimulatorHIDDirection::down, 0), DigitizerEventType::position);
    EXPECT_EQ(contact.advance(SimulatorHIDDirection::up, 0), DigitizerEventType::end);

    EXPECT_EQ(contact.advance(SimulatorHIDDirection::down, 0), DigitizerEventType::start);
    try {
        // The second argument changes from 0 to 1 while the contact is open, which counts as an
        // interruption, so the tracker throws and reports no movement.
        contact.advance(SimulatorHIDDirection::down, 1);
        ADD_FAILURE() << "an interrupted contact moved";
    } catch (const SimulatorHIDError& error) {
        EXPECT_EQ(error.kind(), SimulatorHIDError::Kind::dtuhidGestureInterrupted);
    }
    // The throw also dropped the old contact. Repeating the same call therefore starts a new one
    // under 1; had the contact under 0 been kept, it would throw again.
    EXPECT_EQ(contact.advance(SimulatorHIDDirection::down, 1), DigitizerEventType::start);
}
