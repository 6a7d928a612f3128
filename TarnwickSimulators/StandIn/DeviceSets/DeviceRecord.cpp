#include "StandIn/DeviceSets/DeviceRecord.h"

#include <QUuid>

namespace simulatordevicesets {

DeviceRecord DeviceRecord::fromJson(const duzudevi::JsonObjectReader& object)
{
    DeviceRecord record;
    record.udid = object.get<QString>("UDID");
    if (QUuid::fromString(record.udid).isNull())
        object.required("UDID").fail(QStringLiteral("is not a UUID"));
    record.name = object.get<QString>("name");
    record.deviceType = object.get<QString>("deviceType");
    record.runtime = object.get<QString>("runtime");
    const qint64 state = object.required("state").asInteger();
    if (state < 0)
        object.required("state").fail(QStringLiteral("is negative"));
    record.state = quint64(state);
    return record;
}

duzudevi::Json DeviceRecord::toJson() const
{
    return duzudevi::Json{{"UDID", udid}, {"name", name}, {"deviceType", deviceType}, {"runtime", runtime},
                          {"state", state}};
}

} // namespace simulatordevicesets
