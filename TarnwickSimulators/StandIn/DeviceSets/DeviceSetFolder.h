#pragma once

#include "StandIn/DeviceSets/DeviceRecord.h"

#include <functional>
#include <optional>
#include <vector>

namespace simulatordevicesets {

// A device set on disk: "<set>/<UDID>/device.json" per device, the device's
// data in "<set>/<UDID>/data". Sets persist across processes; every read
// goes to the files, every write replaces a file whole.
class DeviceSetFolder {
public:
    // Told of a device file that does not parse; the other devices live on.
    using DamageReport = std::function<void(const QString& path, const QString& problem)>;

    explicit DeviceSetFolder(QString path, DamageReport damaged = {});

    const QString& path() const { return m_path; }
    std::vector<DeviceRecord> devices() const;
    std::optional<DeviceRecord> device(const QString& udid) const;
    // Throws UserFacingError when the file cannot be written.
    void write(const DeviceRecord& record) const;
    void remove(const QString& udid) const;

    QString deviceFolder(const QString& udid) const;
    QString dataFolder(const QString& udid) const;

private:
    std::optional<DeviceRecord> readDevice(const QString& file) const;

    QString m_path;
    DamageReport m_damaged;
};

} // namespace simulatordevicesets
