#pragma once

#include "Json/JsonReader.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace simulatordevicesets {

struct DeviceTypeRecord {
    QString identifier;
    QString name;
    quint64 productFamilyID = 0;
    quint64 widthPixels = 0;
    quint64 heightPixels = 0;
    double scale = 1;

    static DeviceTypeRecord fromJson(const duzudevi::JsonObjectReader& object);
};

struct RuntimeRecord {
    QString identifier;
    QString name;
    QString version;
    QString build;
    bool available = true;
    QString root;
    QStringList supportedDeviceTypes;

    static RuntimeRecord fromJson(const duzudevi::JsonObjectReader& object);
};

// The device types and runtimes a stand-in offers, the program a booted
// device shows on its display and the one that runs its guest services;
// read from a JSON file.
struct DeviceCatalog {
    std::vector<DeviceTypeRecord> deviceTypes;
    std::vector<RuntimeRecord> runtimes;
    QStringList homeProgram;
    QString guestsProgram;
    // The host program a device's spawn service runs for a path of its
    // runtime (launchctl, log, defaults), so processes inside a device are
    // real processes.
    std::map<QString, QString> runtimePrograms;

    // Throws duzudevi::JsonDecodeError, or UserFacingError when unreadable.
    static DeviceCatalog read(const QString& path);
    static DeviceCatalog fromJson(const duzudevi::JsonObjectReader& object);

    const DeviceTypeRecord* deviceType(const QString& identifier) const;
    const RuntimeRecord* runtime(const QString& identifier) const;
};

} // namespace simulatordevicesets
