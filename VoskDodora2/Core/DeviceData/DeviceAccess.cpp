#include "Core/DeviceData/DeviceAccess.h"

#include "Core/DeviceData/DeviceAccessControl.h"

namespace vosk::DeviceAccesses {

QString rawValue(DeviceAccess access)
{
    switch (access) {
    case DeviceAccess::allowed:
        return QStringLiteral("allowed");
    case DeviceAccess::limited:
        return QStringLiteral("limited");
    case DeviceAccess::notDetermined:
        return QStringLiteral("notDetermined");
    case DeviceAccess::denied:
        return QStringLiteral("denied");
    }
    return QStringLiteral("denied");
}

DeviceAccess current(duzudevi::DeviceIntegrationKind kind)
{
    return DeviceAccessControl::shared().current(kind);
}

QCoro::Task<DeviceAccess> request(duzudevi::DeviceIntegrationKind kind)
{
    return DeviceAccessControl::shared().request(kind);
}

} // namespace vosk::DeviceAccesses
