/*
 * Writes the request for a simulator's connected HID services and turns the reply into a sorted
 * list of touchscreens. Decoding keeps every service but fills in touchscreen details only for
 * those with the right usages; touchscreens() then checks these against each other. Any doubt
 * about which target serves which display rejects the whole reply, so a caller never gets a
 * partial list.
 */
#include "RIDuzudidodUravavi/HID/Touchscreens/SimulatorTouchscreenProtocol.h"

#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReplyReading.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"

#include <algorithm>
#include <set>

namespace riduzudidoduravavi::SimulatorTouchscreenProtocol {

namespace {

constexpr quint64 digitizerUsagePage = 13;
constexpr quint64 touchScreenUsage = 4;
// Bounds on what a reply may hold: services of every kind count towards the first, and the second
// is in UTF-8 bytes.
constexpr std::size_t mostServices = 256;
constexpr qsizetype longestDisplayIdentity = 1024;

struct EmptyDictionary {
    // Asking for a container and adding no key is what encodes an empty dictionary.
    void encode(XPCEncoderImpl& encoder) const { encoder.container(); }
};

struct RequestPayload {
    void encode(XPCEncoderImpl& encoder) const
    {
        XPCKeyedEncodingContainer container = encoder.container();
        container.encode(EmptyDictionary{}, QStringLiteral("connectedServices"));
    }
};

// Only the exact unsigned number counts; any other type or value is simply not it.
bool holdsUnsigned(const XPCKeyedDecodingContainer& container, const QString& key, quint64 expected)
{
    if (!container.contains(key))
        return false;
    // A wrongly typed usage must not fail the whole reply, since it may belong to a service that
    // is no touchscreen.
    try {
        return container.decode<quint64>(key) == expected;
    } catch (const XPCDecodingError&) {
        return false;
    }
}

// 0x101 to 0x1FF: the second byte 1 and a non-zero target in the lowest.
std::optional<std::uint32_t> explicitTarget(quint64 serviceID)
{
    // For example 0x105 gives target 5, while 0x100 (target zero) and 0x205 (second byte 2) give
    // none.
    if (serviceID < 0x101 || serviceID > 0x1FF)
        return std::nullopt;
    return std::uint32_t(serviceID & 0xFF);
}

} // namespace

void Request::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(false, QStringLiteral("isBarrier"));
    container.encode(RequestPayload{}, QStringLiteral("payload"));
}

Service Service::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    // Other services return early with no touchscreen, so their identifier and display are not
    // read and cannot spoil the reply.
    if (!holdsUnsigned(container, QStringLiteral("PrimaryUsagePage"), digitizerUsagePage)
        || !holdsUnsigned(container, QStringLiteral("PrimaryUsage"), touchScreenUsage))
        return Service{};
    return Service{Touchscreen{container.decode<quint64>(QStringLiteral("_ServiceID")), container.decodeIfPresent<QString>(QStringLiteral("displayUUID"))}};
}

Reply Reply::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    return Reply{container.decode<std::vector<Service>>(QStringLiteral("connectedServices"))};
}

std::vector<SimulatorTouchscreen> touchscreens(const XPCObject& reply)
{
    const Reply decoded = CoreDeviceReplyReading::read<Reply>(reply);
    if (decoded.connectedServices.size() > mostServices)
        throw SimulatorCoreDeviceError::malformed(QStringLiteral("Too many HID services"));
    std::vector<SimulatorTouchscreen> listed;
    std::set<std::uint32_t> targets;
    std::set<QString> identities;
    bool unnamedSeen = false;
    for (const Service& service : decoded.connectedServices) {
        if (!service.touchscreen)
            continue;
        // Tested before the display name, so a touchscreen with a bad service number is malformed
        // even when it is also unnamed.
        const std::optional<std::uint32_t> target = explicitTarget(service.touchscreen->serviceID);
        if (!target)
            throw SimulatorCoreDeviceError::malformed(QStringLiteral("HID service has no explicit touchscreen target"));
        if (!service.touchscreen->displayUUID) {
            // Only noted for now: whether a missing name means malformed or unsupported depends on
            // the services still to come.
            unnamedSeen = true;
            continue;
        }
        const QString& identity = *service.touchscreen->displayUUID;
        // Measured in UTF-8, not in QString's 16-bit units, so "é" counts as two bytes. Exactly
        // 1024 bytes is still accepted.
        const qsizetype identityBytes = identity.toUtf8().size();
        if (identityBytes == 0 || identityBytes > longestDisplayIdentity)
            throw SimulatorCoreDeviceError::malformed(QStringLiteral("Invalid touchscreen display identity"));
        // Targets and identities must each be unique: two displays on one target, or one display
        // with two targets, would leave it unclear where a touch goes.
        if (!targets.insert(*target).second)
            throw SimulatorCoreDeviceError::malformed(QStringLiteral("Ambiguous touchscreen target"));
        if (!identities.insert(identity).second)
            throw SimulatorCoreDeviceError::malformed(QStringLiteral("Ambiguous touchscreen display identity"));
        listed.push_back(SimulatorTouchscreen{identity, *target});
    }
    // The mixed case must be tested first. One named and one unnamed touchscreen is malformed,
    // only unnamed ones is unsupported, and no touchscreen at all passes both tests and returns an
    // empty list.
    if (unnamedSeen && !listed.empty())
        throw SimulatorCoreDeviceError::malformed(QStringLiteral("Partial touchscreen display identities"));
    if (unnamedSeen)
        throw SimulatorCoreDeviceError::unsupported(QStringLiteral("Touchscreen display identities"));
    // Makes the result independent of the order in which the services were listed.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const SimulatorTouchscreen& left, const SimulatorTouchscreen& right) { return left.displayUniqueID < right.displayUniqueID; });
    return listed;
}

} // namespace riduzudidoduravavi::SimulatorTouchscreenProtocol
