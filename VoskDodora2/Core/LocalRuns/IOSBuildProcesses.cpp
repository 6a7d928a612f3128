/*
 * Holds each build's process under its run key until take or stop removes it. stop moves the key
 * from the running processes to the stopped keys, and takeStopped clears it there, so that one
 * Stop is reported once.
 */
#include "Core/LocalRuns/IOSBuildProcesses.h"

#include "Foundation/MainThread.h"

namespace vosk::LocalIOSRuns {

BuildProcesses& BuildProcesses::shared()
{
    Q_ASSERT(duzudevi::isOnMainThread());
    static BuildProcesses processes;
    return processes;
}

void BuildProcesses::add(const QString& key, std::shared_ptr<ShellProcess> process)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    m_processes.insert(key, std::move(process));
}

bool BuildProcesses::take(const QString& key)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    return m_processes.remove(key) > 0;
}

bool BuildProcesses::takeStopped(const QString& key)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    return m_stopped.remove(key);
}

bool BuildProcesses::stop(const QString& key)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    const std::shared_ptr<ShellProcess> process = m_processes.take(key);
    if (!process)
        return false;
    // Marked before the process is told to end, so that the mark is already there when the build's
    // end is noticed.
    m_stopped.insert(key);
    process->terminate();
    return true;
}

} // namespace vosk::LocalIOSRuns
