#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// The process's simulators by UDID, held weakly: a released simulator
// reads as absent. Safe from any thread.
namespace SimulatorRegistry {

// The live simulator of the UDID, else the one made (under the registry's
// lock) and kept.
std::shared_ptr<Simulator> simulator(const QString& udid, const std::function<std::shared_ptr<Simulator>()>& make);

} // namespace SimulatorRegistry

} // namespace riduzudidoduravavi
