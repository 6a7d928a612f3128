#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXReadOptions.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXWriteRequest.h"

#include <QStringList>
#include <variant>

namespace simulatorbridgeprotocol {

struct BridgeCommand;

// One accessibility query or action for the guest inside a simulator. JSON:
// an object whose one member, named after the case, holds the case's values.
struct BridgeAXRequest {
    // The tree of the application with process pid.
    struct Read {
        qint32 pid = 0;
        BridgeAXReadOptions options;
        std::optional<quint32> displayID;
        bool operator==(const Read&) const = default;
    };
    // The tree of whichever application the method finds frontmost at the point.
    struct ReadFrontmost {
        double x = 0;
        double y = 0;
        BridgeAXFrontmostMethod method = BridgeAXFrontmostMethod::centerPoint;
        BridgeAXReadOptions options;
        std::optional<quint32> displayID;
        bool operator==(const ReadFrontmost&) const = default;
    };
    // The element at a point.
    struct HitTest {
        double x = 0;
        double y = 0;
        std::optional<BridgeTexts> attributes;
        BridgeAXClientType clientType = BridgeAXClientType::noClient;
        std::optional<quint32> displayID;
        std::optional<qint32> pid;
        bool operator==(const HitTest&) const = default;
    };
    struct Write {
        BridgeAXWriteRequest request;
        bool operator==(const Write&) const = default;
    };
    struct DeviceSettingRead {
        BridgeText setting;
        bool operator==(const DeviceSettingRead&) const = default;
    };
    struct DeviceSettingWrite {
        BridgeText setting;
        bool enabled = false;
        bool operator==(const DeviceSettingWrite&) const = default;
    };
    // Answered with a series of setting snapshots.
    struct DeviceSettingChanges {
        BridgeText setting;
        bool operator==(const DeviceSettingChanges&) const = default;
    };
    // Answered with a series of quiescence events; absent durations are the guest's defaults.
    struct Quiescence {
        std::optional<qint32> pid;
        std::optional<qint64> busyThresholdMs;
        std::optional<qint64> quietWindowMs;
        std::optional<quint32> displayID;
        BridgeAXFrontmostMethod method = BridgeAXFrontmostMethod::centerPoint;
        double x = 0;
        double y = 0;
        bool operator==(const Quiescence&) const = default;
    };
    // The simulator's displays as the accessibility runtime numbers them.
    struct Displays {
        bool operator==(const Displays&) const = default;
    };

    std::variant<Read, ReadFrontmost, HitTest, Write, DeviceSettingRead, DeviceSettingWrite, DeviceSettingChanges, Quiescence,
                 Displays>
        request;

    static BridgeAXRequest displays() { return {Displays{}}; }

    BridgeAXWire::Verb verb() const;
    // True for the requests that only read, which may be sent again after a failed attempt.
    bool mayRetry() const;
    // The guest command carrying this request.
    BridgeCommand command() const;
    // "rpc" and the JSON text of a version-6 guest request carrying this
    // request under a fresh upper-case UUID. Throws BridgeEncodingError when
    // the request cannot be written (a coordinate that is not finite): an
    // empty list would start the guest with no request at all.
    QStringList arguments() const;

    static BridgeAXRequest fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXRequest&) const = default;
};

} // namespace simulatorbridgeprotocol
