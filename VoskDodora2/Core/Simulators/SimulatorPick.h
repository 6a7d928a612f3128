#pragma once

#include "Json/Json.h"

#include <QString>

namespace duzudevi {
class JsonObjectReader;
}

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

    // The keys "deviceType", "runtime", "name", "family" ("iPhone" or
    // "iPad"); all four are required.
    static SimulatorPick fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const SimulatorPick&) const = default;
};

} // namespace vosk
