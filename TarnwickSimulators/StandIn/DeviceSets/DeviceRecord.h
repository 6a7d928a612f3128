#pragma once

#include "Json/JsonReader.h"

#include <QString>

namespace simulatordevicesets {

// One device of a set, as its "device.json" holds it.
struct DeviceRecord {
    // Upper-case UUID text.
    QString udid;
    QString name;
    QString deviceType;
    QString runtime;
    // The framework's device-state number.
    quint64 state = 1;

    static DeviceRecord fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const DeviceRecord&) const = default;
};

} // namespace simulatordevicesets
