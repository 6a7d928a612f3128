#pragma once

#include "RIDuzudidodUravavi/Processes/InSimulatorToolOutput.h"

#include "RADurerirEdad/Subprocess/Subprocess.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QStringList>
#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Runs a command-line tool inside one simulator to its end and hands back
// both outputs and the exit code, whatever it is.
class SimulatorRuntimeToolCommands {
public:
    explicit SimulatorRuntimeToolCommands(std::shared_ptr<Simulator> simulator);

    // A program file on the host built for the simulator, with exactly the
    // given environment. Throws InSimulatorToolError when a signal ends it,
    // and the spawn service's refusal unchanged.
    QCoro::Task<InSimulatorToolOutput> run(QString hostExecutable, QStringList arguments = {},
                                           radureriredad::EnvironmentMap environment = {},
                                           duzudevi::CancellationToken cancellation = {}) const;
    // A tool below the runtime's root folder. Throws SimulatorLogError
    // (no runtime root) or BinaryDescriptorError before anything starts.
    QCoro::Task<InSimulatorToolOutput> runRuntimeTool(QString relativePath, QStringList arguments,
                                                      radureriredad::EnvironmentMap environment,
                                                      duzudevi::CancellationToken cancellation = {}) const;

private:
    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
