#pragma once

namespace riduzudidoduravavi::DeviceControlIdentifiers {

// The motion-capability query and the feature service that answers it
// (the feature identifier is the service name looked up in the simulator).
inline constexpr const char* queryMotionCapabilitiesAction = "com.apple.coredevice.action.querymotioncapabilities";
inline constexpr const char* monitorMotionFeature = "com.apple.coredevice.feature.monitormotion";

} // namespace riduzudidoduravavi::DeviceControlIdentifiers
