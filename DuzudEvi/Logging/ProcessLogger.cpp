/*
 * Keeps one shared logger behind a mutex; current() hands out a copy of the pointer, so logging
 * itself runs outside this lock.
 */
#include "Logging/ProcessLogger.h"

#include <mutex>

namespace duzudevi::ProcessLogger {

namespace {

std::mutex loggerMutex;

std::shared_ptr<VidivLogger>& slot()
{
    static std::shared_ptr<VidivLogger> logger = std::make_shared<NullLogger>();
    return logger;
}

} // namespace

std::shared_ptr<VidivLogger> current()
{
    std::scoped_lock lock(loggerMutex);
    return slot();
}

void set(std::shared_ptr<VidivLogger> logger)
{
    std::scoped_lock lock(loggerMutex);
    // Null becomes a NullLogger, so current() never returns null.
    slot() = logger ? std::move(logger) : std::make_shared<NullLogger>();
}

} // namespace duzudevi::ProcessLogger
