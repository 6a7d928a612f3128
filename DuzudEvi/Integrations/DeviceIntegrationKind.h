#pragma once

#include <QString>

#include <array>
#include <optional>

namespace duzudevi {

// One of this computer's own data sources. Identified, hashed and compared
// by its raw value, which is also a reserved slug.
enum class DeviceIntegrationKind { calendar, reminders, contacts, photos, maps };

namespace DeviceIntegrationKinds {

// Every kind, in the order they are listed.
const std::array<DeviceIntegrationKind, 5>& all();
// The kind whose raw value is the text; none for any other text.
std::optional<DeviceIntegrationKind> fromRawValue(const QString& rawValue);
QString rawValue(DeviceIntegrationKind kind);
QString displayName(DeviceIntegrationKind kind);

} // namespace DeviceIntegrationKinds
} // namespace duzudevi
