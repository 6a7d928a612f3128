#include "Core/DeviceData/DeviceAccess.h"

#include "Core/DeviceData/Calendar/EventKitStore.h"
#include "Core/DeviceData/DeviceAccessControl.h"
#include "Core/DeviceData/Location/LocationProvider.h"

namespace vosk::DeviceAccesses {

using duzudevi::DeviceIntegrationKind;

namespace {

// After the person allowed a kind, its service is asked too: the calendar
// store opens its sources, the position service says whether it will give a
// position. Contacts and photos have nothing more to ask.
QCoro::Task<void> askTheService(DeviceIntegrationKind kind)
{
    switch (kind) {
    case DeviceIntegrationKind::calendar:
        co_await EventKitStore::shared().requestAccess(EventKitEntityType::event);
        break;
    case DeviceIntegrationKind::reminders:
        co_await EventKitStore::shared().requestAccess(EventKitEntityType::reminder);
        break;
    case DeviceIntegrationKind::maps:
        co_await LocationProvider::shared().requestWhenInUse();
        break;
    case DeviceIntegrationKind::contacts:
    case DeviceIntegrationKind::photos:
        break;
    }
}

} // namespace

DeviceAccess current(DeviceIntegrationKind kind)
{
    return DeviceAccessControl::shared().current(kind);
}

QCoro::Task<DeviceAccess> request(DeviceIntegrationKind kind)
{
    const DeviceAccess consented = co_await DeviceAccessControl::shared().request(kind);
    if (consented == DeviceAccess::allowed || consented == DeviceAccess::limited)
        co_await askTheService(kind);
    co_return current(kind);
}

} // namespace vosk::DeviceAccesses
