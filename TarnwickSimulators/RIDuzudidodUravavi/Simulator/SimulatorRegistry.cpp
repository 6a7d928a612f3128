/*
 * Hands out one shared Simulator per UDID from a process-wide table of weak pointers, doing
 * lookup, creation and storing under one lock so that threads asking at once get the same object.
 */
#include "RIDuzudidodUravavi/Simulator/SimulatorRegistry.h"

#include <map>
#include <mutex>

namespace riduzudidoduravavi::SimulatorRegistry {

namespace {

struct RegistryTable {
    std::mutex mutex;
    std::map<QString, std::weak_ptr<Simulator>> simulators;
};

RegistryTable& registryTable()
{
    static RegistryTable table;
    return table;
}

} // namespace

std::shared_ptr<Simulator> simulator(const QString& udid, const std::function<std::shared_ptr<Simulator>()>& make)
{
    RegistryTable& table = registryTable();
    std::scoped_lock lock(table.mutex);
    std::weak_ptr<Simulator>& entry = table.simulators[udid];
    if (std::shared_ptr<Simulator> live = entry.lock())
        return live;
    // The mutex is not recursive, so make must not call back into this function. If it throws, the
    // entry stays empty and the next call tries again.
    std::shared_ptr<Simulator> made = make();
    entry = made;
    return made;
}

} // namespace riduzudidoduravavi::SimulatorRegistry
