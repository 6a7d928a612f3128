#pragma once

#include "SimulatorBridgeProtocol/Json/BridgeText.h"

#include <optional>

namespace simulatorbridgeprotocol {

// The notification settings of one application, as the guest found them.
struct BridgeNotificationSettings {
    // The settings of a found application as one value; no JSON form of its own.
    struct Settings {
        bool allowsNotifications = false;
        // The platform's authorization status, carried unread.
        quint64 authorizationStatus = 0;
        std::optional<bool> showsInNotificationCenter;
        std::optional<bool> showsInLockScreen;
        bool operator==(const Settings&) const = default;
    };

    BridgeText bundleID;
    bool found = false;
    std::optional<bool> allowsNotifications;
    std::optional<quint64> authorizationStatus;
    std::optional<bool> showsInNotificationCenter;
    std::optional<bool> showsInLockScreen;

    // Found exactly when settings are given.
    BridgeNotificationSettings(QString bundleID, std::optional<Settings> settings);

    // Present only when found and both required settings are there.
    std::optional<Settings> settings() const;

    static BridgeNotificationSettings fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeNotificationSettings&) const = default;

private:
    BridgeNotificationSettings() = default;
};

} // namespace simulatorbridgeprotocol
