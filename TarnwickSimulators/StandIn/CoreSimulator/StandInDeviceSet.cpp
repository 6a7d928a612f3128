/*
 * Keeps a folder of device records and hands out one live object per record. Lookups and listings
 * go through currentDevices(), which matches the objects to the folder's records, so devices added
 * or removed on disk show up at the next call. Creating and cloning write a record first and then
 * fetch the object for it through the same path. State changes reach observers of the set and of
 * the device through postStateChange(). Script flags make some operations answer without doing
 * their work.
 */
#include "StandIn/CoreSimulator/StandInDeviceSet.h"

#include "StandIn/CoreSimulator/StandInDevice.h"

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"

#include <QDir>
#include <QFileInfo>

namespace standin {

using riduzudidoduravavi::coresim::CoreSimulatorError;
using riduzudidoduravavi::coresim::SimDevice;

namespace {

// Gives the form used as record key, for example "1B4E28BA-2FA1-11D2-883F-0016D3CCA427".
// StandInDevice builds the same form for itself, and the two have to stay alike.
QString udidTextOf(const QUuid& udid)
{
    return udid.toString(QUuid::WithoutBraces).toUpper();
}

// Copies recursively and stops at the first failure, leaving what was already copied. Hidden
// entries are included. QFile::copy doesn't overwrite, so a file that already exists in the target
// counts as a failure.
bool copyDataFolderWithoutLinks(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(entry.fileName());
        // Links are skipped before isDir() is asked, because isDir() follows them: a link to a
        // folder would otherwise be copied as a full tree, and one pointing to a parent would
        // never end.
        if (entry.isSymLink())
            continue;
        if (entry.isDir() ? !copyDataFolderWithoutLinks(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

StandInDeviceSet::StandInDeviceSet(QString path, std::shared_ptr<const simulatordevicesets::DeviceCatalog> catalog)
    : m_folder(std::move(path),
               [](const QString& file, const QString& problem) {
                   qWarning("action=stand_in_device_unreadable file=%s problem=%s", qPrintable(file), qPrintable(problem));
               })
    , m_catalog(std::move(catalog))
{
}

std::vector<std::shared_ptr<StandInDevice>> StandInDeviceSet::currentDevices() const
{
    std::vector<std::shared_ptr<StandInDevice>> devices;
    // The lock covers both the reading of the records and the swap of the map, so two callers
    // can't make different objects for one device.
    std::scoped_lock lock(m_mutex);
    std::map<QUuid, std::shared_ptr<StandInDevice>> kept;
    for (const simulatordevicesets::DeviceRecord& record : m_folder.devices()) {
        const QUuid udid = QUuid::fromString(record.udid);
        auto found = m_devices.find(udid);
        // An existing object is reused because it owns the running display, guests and recorded
        // requests, which a new one would lack. shared_from_this() requires the set itself to be
        // held by a shared pointer.
        std::shared_ptr<StandInDevice> device = found != m_devices.end()
            ? found->second
            : std::make_shared<StandInDevice>(udid, std::const_pointer_cast<StandInDeviceSet>(shared_from_this()));
        kept[udid] = device;
        devices.push_back(device);
    }
    // Objects whose record is gone aren't carried over, so the set lets go of them here. Others
    // may still hold them.
    m_devices = std::move(kept);
    return devices;
}

std::shared_ptr<StandInDevice> StandInDeviceSet::standInDevice(const QUuid& udid) const
{
    for (const std::shared_ptr<StandInDevice>& device : currentDevices()) {
        if (device->UDID() == udid)
            return device;
    }
    return nullptr;
}

std::optional<std::map<QUuid, std::shared_ptr<SimDevice>>> StandInDeviceSet::devicesByUDID() const
{
    std::map<QUuid, std::shared_ptr<SimDevice>> devices;
    for (const std::shared_ptr<StandInDevice>& device : currentDevices())
        devices[device->UDID()] = device;
    return devices;
}

std::optional<std::vector<std::shared_ptr<SimDevice>>> StandInDeviceSet::availableDevices() const
{
    std::vector<std::shared_ptr<SimDevice>> devices;
    for (const std::shared_ptr<StandInDevice>& device : currentDevices()) {
        if (device->available())
            devices.push_back(device);
    }
    return devices;
}

void StandInDeviceSet::postStateChange(const std::shared_ptr<StandInDevice>& device, quint64 state)
{
    const riduzudidoduravavi::coresim::NotificationInfo info = {
        {QStringLiteral("notification"), QStringLiteral("device_state")},
        {QStringLiteral("new_state"), state},
        {QStringLiteral("device"), std::shared_ptr<SimDevice>(device)},
    };
    // Observers of the whole set are told first, then those of the device, both with the same
    // contents.
    m_notifications->post(info);
    std::dynamic_pointer_cast<StandInNotificationManager>(device->notificationManager())->post(info);
}

QCoro::Task<std::shared_ptr<SimDevice>> StandInDeviceSet::createDeviceAsync(
    std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceType> type,
    std::shared_ptr<riduzudidoduravavi::coresim::SimRuntime> runtime, QString name)
{
    // The scripted answer is a null device without an error, and no record is written.
    if (m_script.creationAnswersNothing)
        co_return std::shared_ptr<SimDevice>();
    if (!type || !runtime || !type->identifier() || !runtime->identifier())
        throw CoreSimulatorError(0, QStringLiteral("The device type or runtime is invalid."));
    const QUuid udid = QUuid::createUuid();
    // A new device starts in state 1, shutdown, which is the state bootAsync() requires.
    m_folder.write({udidTextOf(udid), name, *type->identifier(), *runtime->identifier(), 1});
    co_return standInDevice(udid);
}

QCoro::Task<std::shared_ptr<SimDevice>> StandInDeviceSet::cloneDeviceAsync(
    std::shared_ptr<SimDevice> device, QString name, std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceSet> toSet)
{
    if (m_script.cloneAnswersNothing)
        co_return std::shared_ptr<SimDevice>();
    // The cast gives null for a null set or one of another kind, and the check below refuses both.
    auto destination = std::dynamic_pointer_cast<StandInDeviceSet>(toSet);
    const std::optional<simulatordevicesets::DeviceRecord> original = m_folder.device(udidTextOf(device->UDID()));
    if (!destination || !original)
        throw CoreSimulatorError(0, QStringLiteral("The device cannot be cloned into that set."));
    // Only a shut down device can be cloned, which also means the copied record starts as shut
    // down. Type and runtime carry over; only the UDID and the name are replaced.
    if (original->state != 1)
        throw CoreSimulatorError(164, QStringLiteral("Unable to clone device in current state: %1").arg(original->state));
    const QUuid udid = QUuid::createUuid();
    simulatordevicesets::DeviceRecord copy = *original;
    copy.udid = udidTextOf(udid);
    copy.name = name;
    destination->m_folder.write(copy);
    if (!copyDataFolderWithoutLinks(m_folder.dataFolder(original->udid), destination->m_folder.dataFolder(copy.udid)))
        throw CoreSimulatorError(0, QStringLiteral("The device's data could not be copied."));
    co_return destination->standInDevice(udid);
}

QCoro::Task<> StandInDeviceSet::deleteDeviceAsync(std::shared_ptr<SimDevice> device)
{
    if (!m_folder.device(udidTextOf(device->UDID())))
        throw CoreSimulatorError(0, QStringLiteral("The device is not in this set."));
    // With the script flag set, deletion reports success while the device stays in the set. A
    // device that isn't in the set is refused either way.
    if (!m_script.deletionKeepsDevice)
        m_folder.remove(udidTextOf(device->UDID()));
    co_return;
}

} // namespace standin
