#pragma once

#include "RADurerirEdad/Subprocess/SubprocessLauncher.h"

#include <QVariantMap>
#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Starts processes inside one simulator through its spawn service. Such
// processes have no standard input.
class SimulatorSubprocessLauncher final : public radureriredad::SubprocessLauncher {
public:
    explicit SimulatorSubprocessLauncher(std::shared_ptr<Simulator> simulator);

    bool supportsStandardInput() const override { return false; }
    // The standard-input descriptor and the logger are not used.
    radureriredad::LaunchedProcess spawn(const radureriredad::Subprocess& subprocess, int standardInput,
                                         int standardOutput, int standardError,
                                         const radureriredad::LoggerPointer& logger) const override;

    // What the spawn service is handed: "arguments" (the path first),
    // "environment" (resolved against nothing), "stdout" and "stderr" when
    // given (>= 0), and "standalone".
    QVariantMap spawnOptions(const radureriredad::Subprocess& subprocess, int standardOutput, int standardError) const;

private:
    bool standalone(radureriredad::SubprocessLaunchMode mode) const;

    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
