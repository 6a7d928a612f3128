#pragma once

#include "Core/Simulators/SimulatorPick.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// One iOS runtime as simctl lists it.
struct SimulatorRuntime {
    QString id;
    // Dotted numbers, such as 18.2.
    QString version;

    bool operator==(const SimulatorRuntime&) const = default;
};

// One device type and the available runtimes that run it, newest first.
struct SimulatorModel {
    QString id;
    QString name;
    SimulatorFamily family = SimulatorFamily::iPhone;
    std::vector<SimulatorRuntime> runtimes;

    bool operator==(const SimulatorModel&) const = default;
};

// The iPhone and iPad simulators this computer's Xcode offers, read from
// `simctl list runtimes -j`: the models the newest runtime supports first.
struct SimulatorCatalog {
    std::vector<SimulatorModel> models;

    // Never fails: unreadable output gives no models.
    static SimulatorCatalog parse(QByteArrayView runtimesJSON);

    // The models of the family with their runtimes of at least the minimum
    // version (all for none or an empty one); models left without one go.
    std::vector<SimulatorModel> modelsOf(SimulatorFamily family, const std::optional<QString>& minimumVersion) const;
    bool offers(const SimulatorPick& pick, const std::optional<QString>& minimumVersion) const;
    // The first iPhone named "Pro" but not "Max", else the first iPhone,
    // else the first iPad; on its newest fitting runtime.
    std::optional<SimulatorPick> defaultPick(const std::optional<QString>& minimumVersion) const;

    bool operator==(const SimulatorCatalog&) const = default;
};

// Digit runs compared by value: 17.10 is above 17.9. Negative, 0 or positive.
int compareVersions(const QString& left, const QString& right);

} // namespace vosk
