/*
 * Keeps one process-wide set of tool paths behind a mutex and hands out copies, so a caller's copy
 * stays the same when a later replacement swaps the shared set.
 */
#include "Core/Xcode/HostToolPaths.h"

#include <mutex>

namespace vosk {

namespace {

std::mutex& hostToolPathsMutex()
{
    static std::mutex mutex;
    return mutex;
}

HostToolPaths& hostToolPathsInUse()
{
    static HostToolPaths paths;
    return paths;
}

} // namespace

HostToolPaths HostToolPaths::current()
{
    std::scoped_lock lock(hostToolPathsMutex());
    return hostToolPathsInUse();
}

void HostToolPaths::replace(const HostToolPaths& paths)
{
    std::scoped_lock lock(hostToolPathsMutex());
    hostToolPathsInUse() = paths;
}

} // namespace vosk
