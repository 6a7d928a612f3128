#pragma once

namespace riduzudidoduravavi::DisplayServiceIdentifiers {

// The device-control actions that report a simulator's displays, and the
// feature services (looked up by these names) that answer them.
inline constexpr const char* displayInfoAction = "com.apple.coredevice.action.displayinfo";
inline constexpr const char* displayInfoFeature = "com.apple.coredevice.feature.getdisplayinfo";
inline constexpr const char* displayInfoUpdatesAction = "com.apple.coredevice.action.displayinfoupdates";
inline constexpr const char* displayInfoUpdatesFeature = "com.apple.coredevice.feature.displayinfoupdates";

} // namespace riduzudidoduravavi::DisplayServiceIdentifiers
