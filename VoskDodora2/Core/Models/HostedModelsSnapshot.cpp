/*
 * Holds one process-wide catalogue and staff flag behind a mutex and deals in copies. Each call
 * locks by itself, so two calls in a row may see different publications.
 */
#include "Core/Models/HostedModelsSnapshot.h"

#include <mutex>

namespace vosk::HostedModelsSnapshot {

namespace {

struct Snapshot {
    std::mutex mutex;
    HostedModelsCatalogue catalogue = HostedModelsCatalogue::builtIn();
    bool isStaff = false;
};

Snapshot& shared()
{
    static Snapshot snapshot;
    return snapshot;
}

} // namespace

HostedModelsCatalogue current()
{
    std::scoped_lock lock(shared().mutex);
    // The copy is made before the lock is released, so a later replace() cannot alter it.
    return shared().catalogue;
}

void replace(HostedModelsCatalogue catalogue)
{
    std::scoped_lock lock(shared().mutex);
    shared().catalogue = std::move(catalogue);
}

bool isStaff()
{
    std::scoped_lock lock(shared().mutex);
    return shared().isStaff;
}

bool exchangeStaff(bool isStaff)
{
    std::scoped_lock lock(shared().mutex);
    return std::exchange(shared().isStaff, isStaff);
}

} // namespace vosk::HostedModelsSnapshot
