#pragma once

#include "KilledChildTemporaryFolder.h"
#include "ScopedHangGuard.h"
#include "TestLocations.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

// The crash tests' child process (project-change-child): it runs one change
// that takes several steps and is killed while it runs.
namespace vosk::tests {

// Where the child is stopped: once the journal wrote the step (counted from
// 1), or by this process after the pause that follows its "ready".
struct Kill {
    int atStep = 0;
    std::optional<std::chrono::microseconds> after;
};

struct ChildRun {
    bool killed = false;
    // From "ready" to "done", for a run that was not stopped.
    std::chrono::microseconds ranFor{0};
};

inline ChildRun runChangeChild(const QString& mode, const QString& root, const Kill& kill)
{
    const KilledChildTemporaryFolder temporaryFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    temporaryFolder.setFor(environment);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(TARNWICK_PROJECT_CHANGE_CHILD), {mode, root, QString::number(kill.atStep)});
    EXPECT_TRUE(child.waitForStarted());
    while (!child.canReadLine() && child.state() == QProcess::Running)
        child.waitForReadyRead(testsupport::hangLimitInMilliseconds);
    EXPECT_TRUE(child.canReadLine() && child.readLine() == "ready\n") << "the child did not get ready";
    QElapsedTimer running;
    running.start();
    if (kill.after) {
        std::this_thread::sleep_for(*kill.after);
        child.kill();
    }
    ChildRun run;
    // The change ends with "done"; the process's own end comes after.
    while (!child.canReadLine() && child.state() == QProcess::Running)
        child.waitForReadyRead(testsupport::hangLimitInMilliseconds);
    run.ranFor = std::chrono::microseconds(running.nsecsElapsed() / 1000);
    child.waitForFinished(testsupport::hangLimitInMilliseconds);
    EXPECT_EQ(child.state(), QProcess::NotRunning);
    run.killed = child.exitStatus() == QProcess::CrashExit;
    if (!run.killed) {
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_EQ(child.readAll(), "done\n");
    }
    return run;
}

} // namespace vosk::tests
