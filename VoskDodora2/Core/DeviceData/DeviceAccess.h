#pragma once

#include "Integrations/DeviceIntegrationKind.h"

#include <QCoroTask>
#include <QString>

namespace vosk {

// Whether Tarnwick may use one kind of this computer's data. `limited` only
// for contacts and photos: the person allowed some address books or folders.
enum class DeviceAccess { allowed, limited, notDetermined, denied };

namespace DeviceAccesses {

QString rawValue(DeviceAccess access);

// The state now, read afresh each time from the person's stored answer and
// whether the kind's service is there (a missing service reads as denied).
// Never fails; any thread.
DeviceAccess current(duzudevi::DeviceIntegrationKind kind);

// Asks the person once (our own consent dialog) when nothing is decided yet,
// then answers `current` for the kind. Never fails. GUI thread.
QCoro::Task<DeviceAccess> request(duzudevi::DeviceIntegrationKind kind);

} // namespace DeviceAccesses
} // namespace vosk
