#pragma once

#include <QString>
#include <map>

namespace riduzudidoduravavi {

// Boot options as bits; raw values that name no option are kept as given.
struct SimulatorBootOptions {
    quint64 rawValue = 0;

    // The boot request's "persist" is false.
    static SimulatorBootOptions tieToProcessLifecycle() { return {2}; }
    // After the boot, wait until the simulator is verified booted.
    static SimulatorBootOptions verifyUsable() { return {8}; }

    bool contains(SimulatorBootOptions other) const { return (rawValue & other.rawValue) == other.rawValue; }
    bool isEmpty() const { return rawValue == 0; }
    bool isSubset(SimulatorBootOptions other) const { return (rawValue & ~other.rawValue) == 0; }
    bool isDisjoint(SimulatorBootOptions other) const { return (rawValue & other.rawValue) == 0; }
    SimulatorBootOptions operator|(SimulatorBootOptions other) const { return {rawValue | other.rawValue}; }
    SimulatorBootOptions operator&(SimulatorBootOptions other) const { return {rawValue & other.rawValue}; }
    SimulatorBootOptions operator^(SimulatorBootOptions other) const { return {rawValue ^ other.rawValue}; }
    void insert(SimulatorBootOptions other) { rawValue |= other.rawValue; }
    void remove(SimulatorBootOptions other) { rawValue &= ~other.rawValue; }

    bool operator==(const SimulatorBootOptions&) const = default;
};

struct SimulatorBootConfiguration {
    SimulatorBootOptions options;
    std::map<QString, QString> environment;

    // [verifyUsable] and no environment.
    static const SimulatorBootConfiguration& defaultConfiguration();

    // "Boot Environment {k => v, ...} | Options [Direct Launch]".
    QString description() const;
    // Independent of the environment's order.
    std::size_t hash() const;

    bool operator==(const SimulatorBootConfiguration&) const = default;
};

} // namespace riduzudidoduravavi
