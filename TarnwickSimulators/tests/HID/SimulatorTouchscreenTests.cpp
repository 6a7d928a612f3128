/*
 * Builds replies listing HID services and checks what SimulatorTouchscreenProtocol::touchscreens
 * makes of them. hidService makes one entry, touchscreenService fixes its usage page, and replyOf
 * wraps the entries; refusalOf then turns a thrown error into its text. Accepted replies give a
 * list ordered by display, and the strict cases each break one rule around service IDs, display
 * identities or the number of services.
 */
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"
#include "RIDuzudidodUravavi/HID/Touchscreens/SimulatorTouchscreenProtocol.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;

namespace {

// The usage page comes as an XPCObject so that a test can choose its integer type as well as its
// value. Without a displayUUID the key is left out, which is a different case from an empty
// string.
XPCObject hidService(XPCObject usagePage, quint64 serviceID, std::optional<QByteArray> displayUUID)
{
    XPCObject service = XPCObject::dictionary();
    service.setValue("PrimaryUsagePage", usagePage);
    service.setValue("PrimaryUsage", XPCObject::uint64(4));
    service.setValue("_ServiceID", XPCObject::uint64(serviceID));
    if (displayUUID)
        service.setValue("displayUUID", XPCObject::string(*displayUUID));
    return service;
}

XPCObject touchscreenService(quint64 serviceID, std::optional<QByteArray> displayUUID)
{
    return hidService(XPCObject::uint64(13), serviceID, std::move(displayUUID));
}

XPCObject replyOf(const std::vector<XPCObject>& services)
{
    XPCObject array = XPCObject::array();
    for (const XPCObject& service : services)
        array.append(service);
    XPCObject reply = XPCObject::dictionary();
    reply.setValue("connectedServices", array);
    return reply;
}

// Catches only SimulatorCoreDeviceError; "no error" means that the reply was accepted.
QString refusalOf(const std::vector<XPCObject>& services)
{
    try {
        SimulatorTouchscreenProtocol::touchscreens(replyOf(services));
    } catch (const SimulatorCoreDeviceError& error) {
        return error.errorDescription();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(SimulatorTouchscreenProtocol, TheRequestAsksForTheConnectedServices)
{
    const XPCObject request = XPCEncoder::encode(SimulatorTouchscreenProtocol::Request{});
    EXPECT_FALSE(request.value("isBarrier").boolValue());
    // In the request this key holds an empty dictionary, while in a reply it holds an array.
    EXPECT_EQ(request.value("payload").value("connectedServices").type(), XPCType::dictionary);
    EXPECT_EQ(request.value("payload").value("connectedServices").count(), 0u);
}

TEST(SimulatorTouchscreenProtocol, TouchscreensAreListedByDisplayWithTheirTargets)
{
    // Has no _ServiceID, so the usage page must be checked before the other fields are required.
    XPCObject keyboard = XPCObject::dictionary();
    keyboard.setValue("PrimaryUsagePage", XPCObject::uint64(1));
    // The entry with page 13 as int64 must be passed over because of its type: counted as a
    // touchscreen, it would make the display identities partial and refuse the reply.
    const std::vector<SimulatorTouchscreen> listed = SimulatorTouchscreenProtocol::touchscreens(
        replyOf({touchscreenService(0x103, "D1"), keyboard, hidService(XPCObject::int64(13), 0x999, std::nullopt), touchscreenService(0x1FF, "B0")}));
    // B0 comes first although it was sent last. The target is the service ID less 0x100, so 0x1FF
    // gives 0xFF and 0x103 gives 3.
    EXPECT_EQ(listed, (std::vector<SimulatorTouchscreen>{{QStringLiteral("B0"), 0xFF}, {QStringLiteral("D1"), 3}}));
    EXPECT_TRUE(SimulatorTouchscreenProtocol::touchscreens(replyOf({})).empty());
}

TEST(SimulatorTouchscreenProtocol, StrictRulesRefuseTheReply)
{
    const QString malformed = QStringLiteral("Invalid simulator CoreDevice response: ");
    // These IDs sit just outside the range: 0x100 would leave target 0, and 0x200 is one past
    // 0x1FF, which is accepted above.
    EXPECT_EQ(refusalOf({touchscreenService(0x100, "D1")}), malformed + QStringLiteral("HID service has no explicit touchscreen target"));
    EXPECT_EQ(refusalOf({touchscreenService(0x200, "D1")}), malformed + QStringLiteral("HID service has no explicit touchscreen target"));
    // One ID under two displays is refused, and so is one display under two IDs, so the mapping is
    // one to one.
    EXPECT_EQ(refusalOf({touchscreenService(0x105, "A"), touchscreenService(0x105, "B")}), malformed + QStringLiteral("Ambiguous touchscreen target"));
    EXPECT_EQ(refusalOf({touchscreenService(0x105, "A"), touchscreenService(0x106, "A")}),
              malformed + QStringLiteral("Ambiguous touchscreen display identity"));
    // The empty literal still fills the optional, so the key is present with no bytes.
    EXPECT_EQ(refusalOf({touchscreenService(0x105, "")}), malformed + QStringLiteral("Invalid touchscreen display identity"));
    EXPECT_EQ(refusalOf({touchscreenService(0x105, QByteArray(1025, 'x'))}), malformed + QStringLiteral("Invalid touchscreen display identity"));
    // 1024 bytes is the longest identity accepted; 1025 are refused above.
    EXPECT_EQ(SimulatorTouchscreenProtocol::touchscreens(replyOf({touchscreenService(0x105, QByteArray(1024, 'x'))})).size(), 1u);
    // Some touchscreens with an identity and some without make the reply malformed. When none has
    // one, as below, the error says instead that the capability is not supported.
    EXPECT_EQ(refusalOf({touchscreenService(0x105, "A"), touchscreenService(0x106, std::nullopt)}),
              malformed + QStringLiteral("Partial touchscreen display identities"));
    EXPECT_EQ(refusalOf({touchscreenService(0x106, std::nullopt)}),
              QStringLiteral("Simulator CoreDevice capability not supported: Touchscreen display identities"));
    // The limit counts all services, even empty entries that are no touchscreens: 256 pass and 257
    // do not.
    EXPECT_EQ(refusalOf(std::vector<XPCObject>(257, XPCObject::dictionary())), malformed + QStringLiteral("Too many HID services"));
    EXPECT_EQ(SimulatorTouchscreenProtocol::touchscreens(replyOf(std::vector<XPCObject>(256, XPCObject::dictionary()))).size(), 0u);
    XPCObject noIdentifier = touchscreenService(0x105, "A");
    // Replaces the numeric ID with text, so the error must name a path under connectedServices.
    noIdentifier.setValue("_ServiceID", XPCObject::string("x"));
    EXPECT_TRUE(refusalOf({noIdentifier}).startsWith(malformed + QStringLiteral("connectedServices.")));
}
