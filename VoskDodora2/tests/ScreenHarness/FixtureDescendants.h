#pragma once

#include <QStringList>

#include <chrono>

namespace vosk::screens {

// The processes a fixture's process started and left behind. Some end by
// themselves after it, once its connection to them closes (the simulator
// service removes its scratch then), so its temporary folder is checked only
// once they have ended. This process adopts them: whatever its children
// leave when they end becomes its child instead of the system's.
class FixtureDescendants {
public:
    // Makes this process the one that adopts its descendants.
    static void adoptOrphans();
    // Waits until every adopted process has ended. Those still running at
    // the limit are killed; the result names them (empty when all ended).
    static QStringList awaitAll(std::chrono::milliseconds limit);
};

} // namespace vosk::screens
