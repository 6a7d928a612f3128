#include "StandIn/DeviceSets/DeviceSetFolder.h"

#include "Json/JsonText.h"

#include "Foundation/UserFacingError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace simulatordevicesets {

namespace {

const QString deviceFileName = QStringLiteral("device.json");

bool isUdidFolderName(const QString& name)
{
    return !QUuid::fromString(name).isNull() && name == name.toUpper() && !name.startsWith(QLatin1Char('{'));
}

} // namespace

DeviceSetFolder::DeviceSetFolder(QString path, DamageReport damaged)
    : m_path(std::move(path))
    , m_damaged(std::move(damaged))
{
}

std::vector<DeviceRecord> DeviceSetFolder::devices() const
{
    std::vector<DeviceRecord> records;
    const QStringList folders = QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& folder : folders) {
        if (!isUdidFolderName(folder))
            continue;
        if (std::optional<DeviceRecord> record = readDevice(QDir(deviceFolder(folder)).filePath(deviceFileName)))
            records.push_back(std::move(*record));
    }
    return records;
}

std::optional<DeviceRecord> DeviceSetFolder::device(const QString& udid) const
{
    if (!isUdidFolderName(udid))
        return std::nullopt;
    return readDevice(QDir(deviceFolder(udid)).filePath(deviceFileName));
}

std::optional<DeviceRecord> DeviceSetFolder::readDevice(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const duzudevi::Json json = duzudevi::JsonText::parse(file.readAll());
        DeviceRecord record = DeviceRecord::fromJson(duzudevi::JsonValueReader(json).asObject());
        if (record.udid != QDir(path).absolutePath().section(QLatin1Char('/'), -2, -2))
            throw duzudevi::UserFacingError(QStringLiteral("its UDID is not its folder's name"),
                                            QStringLiteral("device_record_misplaced"));
        return record;
    } catch (const std::exception& error) {
        if (m_damaged)
            m_damaged(path, duzudevi::UserFacingError::descriptionOf(error));
        return std::nullopt;
    }
}

void DeviceSetFolder::write(const DeviceRecord& record) const
{
    const QString folder = deviceFolder(record.udid);
    QSaveFile file(QDir(folder).filePath(deviceFileName));
    if (!QDir().mkpath(folder) || !QDir().mkpath(dataFolder(record.udid)) || !file.open(QIODevice::WriteOnly)
        || file.write(duzudevi::JsonText::pretty(record.toJson())) < 0 || !file.commit()) {
        throw duzudevi::UserFacingError(QStringLiteral("The device file in %1 cannot be written.").arg(folder),
                                        QStringLiteral("device_record_unwritable"));
    }
}

void DeviceSetFolder::remove(const QString& udid) const
{
    if (isUdidFolderName(udid))
        QDir(deviceFolder(udid)).removeRecursively();
}

QString DeviceSetFolder::deviceFolder(const QString& udid) const
{
    return QDir(m_path).filePath(udid);
}

QString DeviceSetFolder::dataFolder(const QString& udid) const
{
    return QDir(deviceFolder(udid)).filePath(QStringLiteral("data"));
}

} // namespace simulatordevicesets
