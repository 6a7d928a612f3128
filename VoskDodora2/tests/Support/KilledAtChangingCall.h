#pragma once

#include "Core/InterruptedWork/InterruptedWork.h"

#include "KilledChildTemporaryFolder.h"
#include "ScopedHangGuard.h"
#include "TestLocations.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

// The kill tests' driver: a child operation killed (SIGKILL) just before its
// Nth call that changes a file, so that every kill falls between two changes
// to the disk. A test counts the calls of one whole run, then for each kill
// point makes a fresh fixture, kills the child there, runs the launch's
// recovery step, reads as the app reads, and retries the operation.
//
//     const int total = runKilledAtChangingCall(child, arguments, 0).changingCalls;
//     for (const int call : killPoints(total, 40)) {
//         Fixture fixture;
//         ASSERT_TRUE(runKilledAtChangingCall(child, arguments, call).killed);
//         finishInterruptedWork();
//         ... read, expect no torn state and no leftover, retry ...
//     }
//
// The child is any program that prints one line to its standard output just
// before its operation starts (the project-change child prints "ready"): the
// calls are counted from that write on, over all the child's threads, not
// those of programs it starts. The changing calls are opens for writing,
// creating or truncating; writes, syncs, truncations and mode or owner
// changes of regular files and folders; renames, links, unlinks, folder
// creations and removals (tests/changing-call-killer says exactly which).
namespace vosk::tests {

struct ChangingCallRun {
    // The changing calls the child made: all of them for a whole run, those
    // before the kill for a killed one.
    int changingCalls = 0;
    bool killed = false;
    // The child's exit code when it was not killed.
    int exitCode = 0;
    // What the child printed to its standard output.
    QByteArray output;
};

// Runs the program with the arguments, killed just before its killAt-th
// changing call; 0, or a number past the run's last call, lets it finish.
// The child's standard error goes to the test's after it ended.
inline ChangingCallRun runKilledAtChangingCall(const QString& program, const QStringList& arguments, int killAt)
{
    const KilledChildTemporaryFolder temporaryFolder;
    QProcess killer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    temporaryFolder.setFor(environment);
    // LeakSanitizer cannot run in a traced process; it would fail every child's exit.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    killer.setProcessEnvironment(environment);
    killer.start(QStringLiteral(TARNWICK_CHANGING_CALL_KILLER), QStringList{QString::number(killAt), program} + arguments);
    EXPECT_TRUE(killer.waitForStarted());
    EXPECT_TRUE(killer.waitForFinished(testsupport::hangLimitInMilliseconds)) << "the killed child did not end";
    std::fputs(killer.readAllStandardError().constData(), stderr);
    ChangingCallRun run;
    run.output = killer.readAllStandardOutput();
    const QByteArray countLine = "changing calls: ";
    const qsizetype count = run.output.lastIndexOf(countLine);
    EXPECT_TRUE(killer.exitStatus() == QProcess::NormalExit && count >= 0) << "the killer did not report";
    if (count < 0)
        return run;
    run.changingCalls = run.output.mid(count + countLine.size()).trimmed().toInt();
    run.output.truncate(count);
    run.killed = killer.exitCode() == 128 + SIGKILL;
    run.exitCode = run.killed ? 0 : killer.exitCode();
    return run;
}

// Whether the run was killed at the call, or made fewer calls and ended well.
// A run that commits with git makes more or fewer changing calls from one
// time to the next (its objects' folders are named by their hashes, which
// hold the commit's time, and the kill before it then fell a little earlier
// or later, leaving this run more or less to do): a kill point past such a
// run's last call lets it end whole, which is a case too.
inline bool killedOrEndedBefore(const ChangingCallRun& run, int killAt)
{
    return run.killed || (run.exitCode == 0 && run.changingCalls < killAt);
}

// Where a test kills a run of total changing calls: at every one when there
// are at most `most`, else at `most` of them drawn (the same ones each time),
// the first and the last always among them. Sorted.
inline std::vector<int> killPoints(int total, int most)
{
    std::vector<int> points;
    if (total <= most) {
        for (int call = 1; call <= total; ++call)
            points.push_back(call);
        return points;
    }
    std::set<int> drawn{1, total};
    std::mt19937 generator(20261231);
    std::uniform_int_distribution<int> call(1, total);
    while (static_cast<int>(drawn.size()) < most)
        drawn.insert(call(generator));
    return {drawn.begin(), drawn.end()};
}

// What the next launch does first, in this process, on what the killed child left.
inline void finishInterruptedWork()
{
    InterruptedWork::finish();
}

// The crash tests' child process (tests/project-change-child) in the mode, on the root.
inline ChangingCallRun runChangeChildKilledAtChangingCall(const QString& mode, const QString& root, int killAt)
{
    return runKilledAtChangingCall(QStringLiteral(TARNWICK_PROJECT_CHANGE_CHILD), {mode, root, QStringLiteral("0")}, killAt);
}

} // namespace vosk::tests
