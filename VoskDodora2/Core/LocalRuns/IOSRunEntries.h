#pragma once

#include "Core/LocalRuns/IOSBuiltApp.h"
#include "Core/Shell/ShellOutputSink.h"
#include "Core/Shell/ShellProcess.h"
#include "Core/Simulators/SimulatorPick.h"
#include "Core/Xcode/XcodeInstall.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

namespace vosk::LocalIOSRuns {

// An app launched on its simulator that may still run.
struct RunEntry {
    QString key;
    QString repositoryName;
    SimulatorPick pick;
    QString device;
    BuiltApp app;
    XcodeInstall install;
    QDateTime builtAt;
    // The app's console output, head and tail.
    std::shared_ptr<ShellOutputSink> sink = std::make_shared<ShellOutputSink>();
    // The `simctl launch` process, which lives as long as the app.
    std::shared_ptr<ShellProcess> process;
    // On the wall clock for the crash reports, on the boot clock for the watch.
    QDateTime launchedAt;
    std::chrono::nanoseconds launchedOnBootClock{};
    QString chatID;
    bool isStopping = false;
};

// The launched apps by run key. Main thread only.
class RunEntries {
public:
    static RunEntries& shared();

    std::shared_ptr<RunEntry> entry(const QString& key) const;
    // Replaces the key's entry, ending the app an older one launched.
    void replace(const std::shared_ptr<RunEntry>& entry);
    void remove(const QString& key);
    bool isCurrent(const std::shared_ptr<RunEntry>& entry) const;
    // The entries whose app runs on the device.
    QList<std::shared_ptr<RunEntry>> onDevice(const QString& udid) const;
    // Ends the apps of the runs keyed by the folder or a folder inside it.
    void stopInside(const QString& folder);
    // Ends the key's app, whose watch then reports nothing, and forgets it.
    void stop(const QString& key);

private:
    QHash<QString, std::shared_ptr<RunEntry>> m_entries;
};

} // namespace vosk::LocalIOSRuns
