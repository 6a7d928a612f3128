#pragma once

#include <QString>

namespace vosk {

// The shape of device a simulator stands for.
enum class SimulatorFamily { iPhone, iPad };

// The simulator chosen to run a repository's app.
struct SimulatorPick {
    QString deviceType;
    QString runtime;
    // As the person reads it, e.g. "iPhone 16".
    QString name;
    SimulatorFamily family = SimulatorFamily::iPhone;

    bool operator==(const SimulatorPick&) const = default;
};

} // namespace vosk
