/*
 * Declares the read-only interface that SimDevice::bootStatus() hands out, so a caller can follow
 * a boot and compare one report with another.
 */
#pragma once

#include "RADurerirEdad/Frameworks/RuntimeObject.h"

#include <QString>
#include <optional>

namespace riduzudidoduravavi::coresim {

// How far a booting device has come.
class SimDeviceBootInfo : public virtual radureriredad::RuntimeObject {
public:
    virtual quint64 status() const = 0;
    virtual double bootElapsedTime() const = 0;
    // Check for a value before reading it.
    virtual std::optional<QString> migrationPhaseDescription() const = 0;
    virtual double migrationElapsedTime() const = 0;
    virtual bool isTerminalStatus() const = 0;
    virtual bool isEqual(const SimDeviceBootInfo& other) const = 0;
};

} // namespace riduzudidoduravavi::coresim
