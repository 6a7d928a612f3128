/*
 * Answers crash-log requests for one simulator from a store that it fills from the host's report
 * folders. Listing and pruning read the store, while waiting for a crash goes to the notifier
 * instead. Only pruning needs the simulator to be alive, because it narrows the caller's predicate
 * to that simulator's UDID.
 */
#include "RIDuzudidodUravavi/CrashLogs/SimulatorCrashLogCommands.h"

#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include <QFile>

namespace riduzudidoduravavi {

using radureriredad::CrashLogInfo;
using radureriredad::CrashLogPredicate;

SimulatorCrashLogCommands::SimulatorCrashLogCommands(std::weak_ptr<Simulator> simulator)
    : SimulatorCrashLogCommands(std::move(simulator), radureriredad::CrashLogNotifier::sharedInstance(),
                                radureriredad::CrashLogNotifier::sharedInstance().store())
{
}

SimulatorCrashLogCommands::SimulatorCrashLogCommands(std::weak_ptr<Simulator> simulator,
                                                     radureriredad::CrashLogNotifier& notifier,
                                                     radureriredad::CrashLogStore& store)
    : m_simulator(std::move(simulator))
    , m_notifier(notifier)
    , m_store(store)
{
}

void SimulatorCrashLogCommands::ingest()
{
    m_store.ingestAllExistingInDirectory();
    // Set only after the read, so an ingest that throws leaves the next cached call to read again.
    m_hasPerformedInitialIngestion = true;
}

QCoro::Task<QList<CrashLogInfo>> SimulatorCrashLogCommands::crashes(CrashLogPredicate predicate, bool useCache)
{
    // With the cache allowed, the folders are read only if nothing has been ingested yet; an
    // earlier prune counts, since it ingests too.
    if (!useCache || !m_hasPerformedInitialIngestion)
        ingest();
    co_return m_store.ingestedCrashLogs(predicate);
}

QCoro::Task<CrashLogInfo> SimulatorCrashLogCommands::notifyOfCrash(CrashLogPredicate predicate)
{
    co_return co_await m_notifier.nextCrashLog(std::move(predicate), duzudevi::CancellationToken());
}

QCoro::Task<QList<CrashLogInfo>> SimulatorCrashLogCommands::prune(CrashLogPredicate predicate)
{
    const std::shared_ptr<Simulator> simulator = m_simulator.lock();
    if (!simulator)
        throw WeakTargetError::simulator();
    // Both conditions must hold, so even a broad predicate cannot reach another simulator's logs.
    const CrashLogPredicate combined = CrashLogPredicate::simulatorUDID(simulator->udid()) && predicate;
    // Reads the folders regardless of the flag, so logs written since the last ingest are
    // considered too.
    ingest();
    const QList<CrashLogInfo> pruned = m_store.pruneCrashLogs(combined);
    for (const CrashLogInfo& crash : pruned) {
        QFile file(crash.crashPath);
        if (!file.remove())
            throw duzudevi::UserFacingError(QStringLiteral("The crash log ") + crash.crashPath
                                                + QStringLiteral(" could not be removed: ") + file.errorString(),
                                            QStringLiteral("crash_log_removal_failed"));
    }
    co_return pruned;
}

QCoro::Task<> SimulatorCrashLogCommands::withFiles(
    std::function<QCoro::Task<>(std::shared_ptr<radureriredad::AsyncFileContainer>)>)
{
    throw SimulatorCrashLogError::fileAccessUnsupported();
    // Never reached, but it makes this function a coroutine, so the error comes out when the task
    // is awaited and not at the call.
    co_return;
}

} // namespace riduzudidoduravavi
