/*
 * Ends a process in two stages and blocks the caller meanwhile, for up to 3000 ms after
 * terminate() and again after kill().
 */
#include "StandIn/CoreSimulator/StandInProcessEnd.h"

namespace standin {

namespace {

constexpr int processStopMilliseconds = 3000;

} // namespace

void endDeviceProcess(QProcess* process)
{
    // Lets callers pass the pointer of a process that never started.
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(processStopMilliseconds)) {
        process->kill();
        process->waitForFinished(processStopMilliseconds);
    }
}

} // namespace standin
