#pragma once

#include "Support/KilledAtChangingCall.h"
#include "Support/ReaderViews.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The two-kill tests: an operation killed just before its Nth changing call,
// the next launch's recovery killed just before its Mth, then a clean launch
// here. After it the app's reader must find the operation not made or made
// whole, nothing the operation or its recovery wrote on their way may be
// left, and the operation done again here, as a person retries it, must end
// whole.
//
// A whole run first gives the reader's view before and after and the names a
// run adds; then for each N drawn over the operation's calls, the recovery
// of a fixture killed at N runs whole once to count its calls R, and for each
// M drawn over those a fresh fixture is killed at N and its recovery at M.
// TARNWICK_EVERY_KILL_POINT=1 runs every N and every M, and
// TARNWICK_KILL_POINT_SHARD=<index>/<count> one share of the Ns.
namespace vosk::tests {

// Every file and folder under the folder (a folder as "<path>/"), hidden ones
// too. Inside a repository's own folder only git's locks: the names of its
// objects change from run to run with the commits' times. A project's state
// folder in the app's metadata folder is named by the project's identifier,
// new in each fixture: it is named "(project)"; a file set aside as
// unreadable is named without its time.
inline std::set<QString> namesUnder(const QString& folder)
{
    static const QRegularExpression projectState(
        QStringLiteral(R"(^app/ZRMeta/[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}(?=/|$))"));
    std::set<QString> names;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString name = withoutSetAsideStamp(
            QDir(folder).relativeFilePath(walk.next()).replace(projectState, QStringLiteral("app/ZRMeta/(project)")));
        const bool insideGit = name.startsWith(QStringLiteral(".git/")) || name.contains(QStringLiteral("/.git/"));
        if (insideGit && !name.endsWith(QStringLiteral(".lock")))
            continue;
        names.insert(walk.fileInfo().isDir() && !walk.fileInfo().isSymLink() ? name + u'/' : name);
    }
    return names;
}

// What one operation's two-kill runs found.
struct TwoKillTally {
    std::string operation;
    int killPoints = 0;
    int torn = 0;
    int leftovers = 0;
    int failedRetries = 0;
};

// Kill points of a run of total calls: `most` drawn, or every one with TARNWICK_EVERY_KILL_POINT=1.
inline std::vector<int> twoKillPoints(int total, int most)
{
    const bool every = qEnvironmentVariable("TARNWICK_EVERY_KILL_POINT") == QStringLiteral("1");
    return killPoints(total, every ? total : most);
}

// The operation's kill points this process takes: with TARNWICK_KILL_POINT_SHARD=
// "<index>/<count>" every count-th from the index-th, so that the run of
// every kill point can be spread over processes; else all of them.
inline std::vector<int> operationKillPointsOfThisShard(int total, int most)
{
    const QStringList shard = qEnvironmentVariable("TARNWICK_KILL_POINT_SHARD").split(u'/');
    const std::vector<int> points = twoKillPoints(total, most);
    const int count = shard.size() == 2 ? shard[1].toInt() : 0;
    if (count <= 0)
        return points;
    const int index = shard[0].toInt();
    std::vector<int> taken;
    for (std::size_t each = 0; each < points.size(); ++each)
        if (static_cast<int>(each % count) == index)
            taken.push_back(points[each]);
    return taken;
}

// The launch's recovery in the crash tests' child, killed before its killAt-th changing call (0: whole).
inline ChangingCallRun runRecoveryKilledAtChangingCall(const QString& root, int killAt)
{
    return runChangeChildKilledAtChangingCall(QStringLiteral("recover"), root, killAt);
}

// The drawn kills of the operation and of its recovery in the suite: a few
// dozen pairs keep each operation's test within a minute or two.
inline constexpr int mostOperationKills = 8;
inline constexpr int mostRecoveryKills = 3;

// Runs the two-kill checks over fixtures from makeCrash, a callable giving a
// std::unique_ptr to a fresh one. A fixture gives the child's mode(), the
// root() it runs on, reading(), the ReaderView the app's reader finds, and
// retry(made), the operation done again in this process after the launch
// found it made or not. Prints the tally's line; fails on any fault.
template <typename MakeCrash>
void expectWholeAfterTwoKills(const std::string& operation, MakeCrash makeCrash)
{
    TwoKillTally tally{operation};
    ReaderView before;
    ReaderView after;
    // What a whole run and its launch add to the names of a fresh fixture.
    std::set<QString> namesAWholeRunAdds;
    int operationCalls = 0;
    {
        const auto whole = makeCrash();
        before = whole->reading();
        const std::set<QString> namesBefore = namesUnder(whole->root());
        const ChangingCallRun run = runChangeChildKilledAtChangingCall(whole->mode(), whole->root(), 0);
        EXPECT_FALSE(run.killed);
        EXPECT_EQ(run.exitCode, 0) << "the operation failed whole";
        operationCalls = run.changingCalls;
        finishInterruptedWork();
        after = whole->reading();
        for (const QString& name : namesUnder(whole->root()))
            if (!namesBefore.contains(name))
                namesAWholeRunAdds.insert(name);
    }
    if (before == after || operationCalls == 0) {
        ADD_FAILURE() << operation << " changed nothing:\n" << listingOf(after);
        return;
    }
    // Each fault's first few are told in full; the tally counts them all.
    constexpr int toldFaults = 3;
    // A fixture's own names are those it was made with and those a whole run adds.
    const auto checkAfterCleanLaunch = [&](auto& crash, const std::set<QString>& namesBefore, const std::string& kills) {
        SCOPED_TRACE(kills);
        ++tally.killPoints;
        finishInterruptedWork();
        const ReaderView found = crash.reading();
        const bool made = found == after;
        if (!made && found != before && ++tally.torn <= toldFaults)
            ADD_FAILURE() << "neither before nor after the operation:\n" << listingOf(found);
        std::string left;
        for (const QString& name : namesUnder(crash.root()))
            if (!namesBefore.contains(name) && !namesAWholeRunAdds.contains(name))
                left += name.toStdString() + '\n';
        if (!left.empty() && ++tally.leftovers <= toldFaults)
            ADD_FAILURE() << "left behind:\n" << left;
        std::string retryFault;
        try {
            crash.retry(made);
            const ReaderView retried = crash.reading();
            if (retried != after)
                retryFault = "the retry left:\n" + listingOf(retried);
        } catch (const std::exception& failure) {
            retryFault = std::string("the retry failed: ") + failure.what();
        }
        if (!retryFault.empty() && ++tally.failedRetries <= toldFaults)
            ADD_FAILURE() << retryFault;
    };
    for (const int operationKill : operationKillPointsOfThisShard(operationCalls, mostOperationKills)) {
        const std::string first = "the operation killed at call " + std::to_string(operationKill) + " of "
            + std::to_string(operationCalls);
        int recoveryCalls = 0;
        {
            const auto crash = makeCrash();
            const std::set<QString> namesBefore = namesUnder(crash->root());
            EXPECT_TRUE(killedOrEndedBefore(
                runChangeChildKilledAtChangingCall(crash->mode(), crash->root(), operationKill), operationKill))
                << first;
            const ChangingCallRun recovery = runRecoveryKilledAtChangingCall(crash->root(), 0);
            EXPECT_EQ(recovery.exitCode, 0) << first << ": the recovery failed";
            recoveryCalls = recovery.changingCalls;
            // A recovery that changes nothing cannot be killed on its way: this kill is the case.
            if (recoveryCalls == 0) {
                checkAfterCleanLaunch(*crash, namesBefore, first + ", its recovery whole");
                continue;
            }
        }
        for (const int recoveryKill : twoKillPoints(recoveryCalls, mostRecoveryKills)) {
            const std::string kills = first + ", its recovery at call " + std::to_string(recoveryKill) + " of "
                + std::to_string(recoveryCalls);
            const auto crash = makeCrash();
            const std::set<QString> namesBefore = namesUnder(crash->root());
            EXPECT_TRUE(killedOrEndedBefore(
                runChangeChildKilledAtChangingCall(crash->mode(), crash->root(), operationKill), operationKill))
                << kills;
            EXPECT_TRUE(killedOrEndedBefore(runRecoveryKilledAtChangingCall(crash->root(), recoveryKill), recoveryKill))
                << kills;
            checkAfterCleanLaunch(*crash, namesBefore, kills);
        }
    }
    std::printf("[two kills] %s: %d kill points, %d torn, %d leftovers, %d failed retries\n", operation.c_str(),
        tally.killPoints, tally.torn, tally.leftovers, tally.failedRetries);
    std::fflush(stdout);
    EXPECT_EQ(tally.torn, 0) << operation;
    EXPECT_EQ(tally.leftovers, 0) << operation;
    EXPECT_EQ(tally.failedRetries, 0) << operation;
}

} // namespace vosk::tests
