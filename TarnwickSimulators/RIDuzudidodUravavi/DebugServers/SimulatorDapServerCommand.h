#pragma once

#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessLaunch.h"

#include <functional>
#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Runs a debug-adapter server kept in the simulator's data folder as a host
// process speaking over its standard input and output, for as long as a
// body runs; each run logs to a new file in the "dap" folder of the
// simulator's log folder, named to the server in "LLDBVSCODE_LOG".
class SimulatorDapServerCommand {
public:
    explicit SimulatorDapServerCommand(std::shared_ptr<Simulator> simulator);

    // Throws SimulatorDapServerError before the server starts, the launch
    // failure, or the body's error once the server has been ended.
    template<class T>
    QCoro::Task<T> withServer(QString serverPath, std::shared_ptr<radureriredad::InputSource> input,
                              std::shared_ptr<radureriredad::DataConsumer> output,
                              std::function<QCoro::Task<T>(radureriredad::RunningSubprocess)> body) const
    {
        const radureriredad::Subprocess server = serverProcess(serverPath);
        const radureriredad::HostSubprocessLauncher launcher;
        co_return co_await radureriredad::withRunning<T>(
            server, &launcher, radureriredad::SubprocessOutput::toConsumer(std::move(output)), errorOutput(),
            radureriredad::SubprocessInput::fromSource(std::move(input)), 1.0, nullptr, std::move(body));
    }

private:
    // Makes the run's log file; throws SimulatorDapServerError.
    radureriredad::Subprocess serverProcess(const QString& serverPath) const;
    radureriredad::SubprocessOutput errorOutput() const;

    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
