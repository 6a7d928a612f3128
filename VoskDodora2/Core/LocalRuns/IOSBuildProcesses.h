#pragma once

#include "Core/Shell/ShellProcess.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

namespace vosk::LocalIOSRuns {

// The xcodebuild processes that build now, by run key, where Stop finds
// them, and the keys whose build Stop ended, so that such a build reports
// it was stopped rather than failed. Main thread only.
class BuildProcesses {
public:
    static BuildProcesses& shared();

    void add(const QString& key, std::shared_ptr<ShellProcess> process);
    // Removes the key's process; whether it was still there.
    bool take(const QString& key);
    // Removes the key from the stopped builds; whether it was there.
    bool takeStopped(const QString& key);
    // Marks the key stopped and ends its build; false when none builds.
    bool stop(const QString& key);

private:
    QHash<QString, std::shared_ptr<ShellProcess>> m_processes;
    QSet<QString> m_stopped;
};

} // namespace vosk::LocalIOSRuns
