/*
 * Presents catalog records and boot progress through the framework's device type, runtime and boot
 * status interfaces. Each object holds its own values from construction on and offers no way to
 * change them. Runtimes and device types are matched by identifier rather than by object.
 */
#pragma once

#include "StandIn/DeviceSets/DeviceCatalog.h"

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceBootInfo.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimRuntime.h"

namespace standin {

class StandInDeviceType : public riduzudidoduravavi::coresim::SimDeviceType {
public:
    explicit StandInDeviceType(simulatordevicesets::DeviceTypeRecord record)
        : m_record(std::move(record))
    {
    }

    const simulatordevicesets::DeviceTypeRecord& record() const { return m_record; }
    std::optional<QString> identifier() const override { return m_record.identifier; }
    // A catalog entry without a name stands for a type that reports none.
    std::optional<QString> name() const override
    {
        return m_record.name.isEmpty() ? std::nullopt : std::optional<QString>(m_record.name);
    }
    std::optional<quint64> productFamilyID() const override { return m_record.productFamilyID; }
    // The size is in pixels and is not divided by the scale: 1200 by 2400 at scale 3 is reported
    // as 1200 by 2400, not 400 by 800.
    QSizeF mainScreenSize() const override { return QSizeF(double(m_record.widthPixels), double(m_record.heightPixels)); }
    double mainScreenScale() const override { return m_record.scale; }

private:
    simulatordevicesets::DeviceTypeRecord m_record;
};

class StandInRuntime : public riduzudidoduravavi::coresim::SimRuntime {
public:
    explicit StandInRuntime(simulatordevicesets::RuntimeRecord record)
        : m_record(std::move(record))
    {
    }

    // Passed on even when empty, unlike the root below, so a caller sees an empty text rather than
    // no value.
    std::optional<QString> identifier() const override { return m_record.identifier; }
    std::optional<QString> name() const override { return m_record.name; }
    std::optional<QString> versionString() const override { return m_record.version; }
    std::optional<QString> buildVersionString() const override { return m_record.build; }
    bool available() const override { return m_record.available; }
    // A catalog entry without a root stands for a runtime that reports none.
    std::optional<QString> root() const override
    {
        return m_record.root.isEmpty() ? std::nullopt : std::optional<QString>(m_record.root);
    }
    bool supportsDeviceType(const riduzudidoduravavi::coresim::SimDeviceType& deviceType) const override
    {
        // Asks through the interface, so device types of other classes work too. One that reports
        // no identifier is unsupported.
        const std::optional<QString> identifier = deviceType.identifier();
        return identifier && m_record.supportedDeviceTypes.contains(*identifier);
    }

private:
    simulatordevicesets::RuntimeRecord m_record;
};

// A boot status the device reports: booting until the home program runs,
// then finished.
class StandInBootStatus : public riduzudidoduravavi::coresim::SimDeviceBootInfo {
public:
    // The status that ends a boot. Only this exact value is terminal: 4294967295 is, 4294967294 is
    // not. It is the largest 32-bit value, kept in the 64-bit width that status() returns.
    static constexpr quint64 finished = 4294967295ULL;

    StandInBootStatus(quint64 status, double elapsed)
        : m_status(status)
        , m_elapsed(elapsed)
    {
    }

    quint64 status() const override { return m_status; }
    double bootElapsedTime() const override { return m_elapsed; }
    // No migration is modelled, so there is no phase to describe and the time spent on it is zero.
    std::optional<QString> migrationPhaseDescription() const override { return std::nullopt; }
    double migrationElapsedTime() const override { return 0; }
    bool isTerminalStatus() const override { return m_status == finished; }
    bool isEqual(const riduzudidoduravavi::coresim::SimDeviceBootInfo& other) const override
    {
        // Both values must match exactly, without a tolerance for the time, so the same status at
        // 1.0 and at 1.5 seconds counts as two different reports. The migration values play no
        // part.
        return other.status() == m_status && other.bootElapsedTime() == m_elapsed;
    }

private:
    quint64 m_status;
    double m_elapsed;
};

} // namespace standin
