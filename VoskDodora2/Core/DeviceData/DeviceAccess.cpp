#include "Core/DeviceData/DeviceAccess.h"

#include "Core/DeviceData/DeviceAccessControl.h"

namespace vosk::DeviceAccesses {

DeviceAccess current(duzudevi::DeviceIntegrationKind kind)
{
    return DeviceAccessControl::shared().current(kind);
}

QCoro::Task<DeviceAccess> request(duzudevi::DeviceIntegrationKind kind)
{
    return DeviceAccessControl::shared().request(kind);
}

} // namespace vosk::DeviceAccesses
