#pragma once

#include "RIDuzudidodUravavi/Configuration/SimulatorCreationRequest.h"

#include <QString>
#include <set>
#include <vector>

namespace riduzudidoduravavi {

// Which runtimes can run which device types, as plain values.
struct SimulatorRuntimeIndex {
    struct Device {
        QString identifier;
        QString name;
        bool operator==(const Device&) const = default;
    };
    struct Runtime {
        QString identifier;
        QString name;
        QString version;
        QString build;
        bool available = false;
        std::set<QString> supportedDevices;
        bool operator==(const Runtime&) const = default;
    };
    // Positions in devices and runtimes.
    struct Match {
        std::size_t device = 0;
        std::size_t runtime = 0;
        bool operator==(const Match&) const = default;
    };

    std::vector<Device> devices;
    std::vector<Runtime> runtimes;

    // Every pair an available runtime can run, runtime by runtime.
    std::vector<Match> matches() const;
    // The one device type the request names and the newest runtime that
    // serves it; throws SimulatorConfigurationError.
    Match resolve(const SimulatorCreationRequest& request) const;

    // The printed lists the errors carry.
    static QString printed(const std::vector<Device>& devices);
    static QString printed(const std::vector<Runtime>& runtimes);

    bool operator==(const SimulatorRuntimeIndex&) const = default;
};

// Texts in which runs of digits compare by their value; negative when the
// left one goes first.
int compareNumerically(const QString& left, const QString& right);

} // namespace riduzudidoduravavi
