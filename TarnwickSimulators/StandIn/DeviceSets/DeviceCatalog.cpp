#include "StandIn/DeviceSets/DeviceCatalog.h"

#include "Json/JsonText.h"

#include "Foundation/UserFacingError.h"

#include <QFile>

namespace simulatordevicesets {

namespace {

template<class Record>
std::vector<Record> recordsOf(const duzudevi::JsonObjectReader& object, std::string_view key)
{
    std::vector<Record> records;
    for (const duzudevi::JsonValueReader& element : object.required(key).asArray())
        records.push_back(Record::fromJson(element.asObject()));
    return records;
}

QStringList textsOf(const duzudevi::JsonValueReader& value)
{
    QStringList texts;
    for (const duzudevi::JsonValueReader& element : value.asArray())
        texts.append(element.asString());
    return texts;
}

} // namespace

DeviceTypeRecord DeviceTypeRecord::fromJson(const duzudevi::JsonObjectReader& object)
{
    return {object.get<QString>("identifier"),
            object.get<QString>("name"),
            quint64(object.required("productFamilyID").asInteger()),
            quint64(object.required("widthPixels").asInteger()),
            quint64(object.required("heightPixels").asInteger()),
            object.required("scale").asNumber()};
}

RuntimeRecord RuntimeRecord::fromJson(const duzudevi::JsonObjectReader& object)
{
    return {object.get<QString>("identifier"),
            object.get<QString>("name"),
            object.get<QString>("version"),
            object.get<QString>("build"),
            object.get<bool>("available"),
            object.get<QString>("root"),
            textsOf(object.required("supportedDeviceTypes"))};
}

DeviceCatalog DeviceCatalog::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw duzudevi::UserFacingError(QStringLiteral("The device catalog %1 cannot be read.").arg(path),
                                        QStringLiteral("catalog_unreadable"));
    const duzudevi::Json json = duzudevi::JsonText::parse(file.readAll());
    return fromJson(duzudevi::JsonValueReader(json).asObject());
}

DeviceCatalog DeviceCatalog::fromJson(const duzudevi::JsonObjectReader& object)
{
    DeviceCatalog catalog{recordsOf<DeviceTypeRecord>(object, "deviceTypes"), recordsOf<RuntimeRecord>(object, "runtimes"),
                          textsOf(object.required("homeProgram")), object.get<QString>("guestsProgram"), {}};
    if (const std::optional<duzudevi::JsonValueReader> programs = object.optional("runtimePrograms")) {
        for (const duzudevi::JsonValueReader& element : programs->asArray()) {
            const duzudevi::JsonObjectReader entry = element.asObject();
            catalog.runtimePrograms[entry.get<QString>("path")] = entry.get<QString>("program");
        }
    }
    return catalog;
}

const DeviceTypeRecord* DeviceCatalog::deviceType(const QString& identifier) const
{
    for (const DeviceTypeRecord& record : deviceTypes) {
        if (record.identifier == identifier)
            return &record;
    }
    return nullptr;
}

const RuntimeRecord* DeviceCatalog::runtime(const QString& identifier) const
{
    for (const RuntimeRecord& record : runtimes) {
        if (record.identifier == identifier)
            return &record;
    }
    return nullptr;
}

} // namespace simulatordevicesets
