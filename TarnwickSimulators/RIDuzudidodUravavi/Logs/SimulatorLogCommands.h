#pragma once

#include "RADurerirEdad/Subprocess/RunningSubprocess.h"
#include "RADurerirEdad/Targets/TargetCommands.h"

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// A run of the simulator's log tool whose standard output flows into a consumer.
class ProcessLogOperation final : public radureriredad::LogOperation {
public:
    ProcessLogOperation(radureriredad::RunningSubprocess process, QString executable,
                        std::shared_ptr<radureriredad::DataConsumer> consumer);

    std::shared_ptr<radureriredad::DataConsumer> consumer() const override { return m_consumer; }
    const radureriredad::RunningSubprocess& process() const { return m_process; }
    // Returns once the tool exited with 0; another end throws
    // unacceptableTermination. A cancelled wait ends the tool (SIGTERM,
    // SIGKILL after the grace period) and throws CancelledError.
    QCoro::Task<> waitUntilCompleted() override { return waitUntilCompleted(duzudevi::CancellationToken()); }
    QCoro::Task<> waitUntilCompleted(duzudevi::CancellationToken cancellation);

    // "stream" in front unless the first argument names another subcommand.
    static QStringList osLogArgumentsInsertStreamIfNeeded(const QStringList& arguments);

    // How long a cancelled tool may take to end after SIGTERM; tests shorten it.
    double cancellationGracePeriod = 5.0;

private:
    radureriredad::RunningSubprocess m_process;
    QString m_executable;
    std::shared_ptr<radureriredad::DataConsumer> m_consumer;
};

// Streams or queries the simulator's unified log with the runtime's own
// log tool ("usr/bin/log"), run inside the simulator.
class SimulatorLogCommands final : public radureriredad::LogCommands {
public:
    explicit SimulatorLogCommands(std::shared_ptr<Simulator> simulator);

    // Throws SimulatorLogError, BinaryDescriptorError or the launch failure.
    QCoro::Task<std::shared_ptr<radureriredad::LogOperation>>
    tail(QStringList arguments, std::shared_ptr<radureriredad::DataConsumer> consumer) override;

private:
    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
