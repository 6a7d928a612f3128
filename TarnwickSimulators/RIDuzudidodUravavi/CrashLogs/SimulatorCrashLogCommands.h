#pragma once

#include "RADurerirEdad/CrashLogs/CrashLogStore.h"
#include "RADurerirEdad/Targets/TargetCommands.h"

#include "Foundation/UserFacingError.h"

#include <atomic>
#include <memory>

namespace riduzudidoduravavi {

class Simulator;

class SimulatorCrashLogError : public duzudevi::UserFacingError {
public:
    static SimulatorCrashLogError fileAccessUnsupported()
    {
        return {QStringLiteral("crashLogFiles not supported on simulators"), QStringLiteral("crash_log_files_unsupported")};
    }

private:
    using UserFacingError::UserFacingError;
};

// The crash logs of the host's diagnostic-report folders as one simulator
// sees them: listing and waiting take the caller's predicate as it is;
// pruning deletes only this simulator's logs. Never keeps its simulator alive.
class SimulatorCrashLogCommands final : public radureriredad::CrashLogCommands {
public:
    // Over the process-wide notifier and its store.
    explicit SimulatorCrashLogCommands(std::weak_ptr<Simulator> simulator);
    SimulatorCrashLogCommands(std::weak_ptr<Simulator> simulator, radureriredad::CrashLogNotifier& notifier,
                              radureriredad::CrashLogStore& store);

    // Reads the folders on the first call, and on every call without the cache.
    QCoro::Task<QList<radureriredad::CrashLogInfo>> crashes(radureriredad::CrashLogPredicate predicate, bool useCache) override;
    QCoro::Task<radureriredad::CrashLogInfo> notifyOfCrash(radureriredad::CrashLogPredicate predicate) override;
    // Throws WeakTargetError once the simulator is gone, or the first failed removal.
    QCoro::Task<QList<radureriredad::CrashLogInfo>> prune(radureriredad::CrashLogPredicate predicate) override;
    QCoro::Task<> withFiles(std::function<QCoro::Task<>(std::shared_ptr<radureriredad::AsyncFileContainer>)> body) override;

private:
    void ingest();

    std::weak_ptr<Simulator> m_simulator;
    radureriredad::CrashLogNotifier& m_notifier;
    radureriredad::CrashLogStore& m_store;
    // Two first calls at once may both ingest, which only repeats work.
    std::atomic_bool m_hasPerformedInitialIngestion = false;
};

} // namespace riduzudidoduravavi
