/*
 * Translates between three forms of an application's notification settings: the flat struct with
 * optional members, the compact Settings value and JSON. The constructor spreads a Settings value
 * over the flat members and settings() gathers them again. Decoding keeps incomplete input as it
 * is, so completeness is judged in settings() and not in fromJson.
 */
#include "SimulatorBridgeProtocol/Guest/BridgeNotificationSettings.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

BridgeNotificationSettings::BridgeNotificationSettings(QString bundleID, std::optional<Settings> settings)
    : bundleID(std::move(bundleID))
    , found(settings.has_value())
{
    // Without settings the optional members stay unset, which keeps them out of the JSON.
    if (settings) {
        allowsNotifications = settings->allowsNotifications;
        authorizationStatus = settings->authorizationStatus;
        showsInNotificationCenter = settings->showsInNotificationCenter;
        showsInLockScreen = settings->showsInLockScreen;
    }
}

std::optional<BridgeNotificationSettings::Settings> BridgeNotificationSettings::settings() const
{
    // Tests whether the values are present, not what they are: allowsNotifications set to false
    // still yields a Settings. A decoded object may say found and lack the status, and then the
    // result is empty.
    if (!found || !allowsNotifications || !authorizationStatus)
        return std::nullopt;
    return Settings{*allowsNotifications, *authorizationStatus, showsInNotificationCenter, showsInLockScreen};
}

BridgeNotificationSettings BridgeNotificationSettings::fromJson(const duzudevi::JsonObjectReader& object)
{
    BridgeNotificationSettings settings;
    settings.bundleID = object.get<BridgeText>("bundleID");
    settings.found = object.get<bool>("found");
    settings.allowsNotifications = object.getOptional<bool>("allowsNotifications");
    // Goes through BridgeJson::uint64 to cover the full unsigned range and whole numbers written
    // as reals, such as 2.0.
    if (const auto status = object.optional("authorizationStatus"))
        settings.authorizationStatus = BridgeJson::uint64(*status);
    settings.showsInNotificationCenter = object.getOptional<bool>("showsInNotificationCenter");
    settings.showsInLockScreen = object.getOptional<bool>("showsInLockScreen");
    return settings;
}

duzudevi::Json BridgeNotificationSettings::toJson() const
{
    duzudevi::Json object = duzudevi::JsonObjectWriter()
                                .put("bundleID", bundleID)
                                .put("found", found)
                                .putIfPresent("allowsNotifications", allowsNotifications)
                                .putIfPresent("showsInNotificationCenter", showsInNotificationCenter)
                                .putIfPresent("showsInLockScreen", showsInLockScreen)
                                .take();
    // Added once the writer has finished; an unset status leaves the member out instead of writing
    // null.
    if (authorizationStatus)
        object["authorizationStatus"] = *authorizationStatus;
    return object;
}

} // namespace simulatorbridgeprotocol
