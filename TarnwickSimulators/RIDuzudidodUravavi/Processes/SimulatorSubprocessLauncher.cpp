/*
 * Translates a subprocess description into the option map of the simulator device's spawn call.
 * spawn builds the map with spawnOptions, which asks standalone whether the process runs outside
 * the simulator's launchd.
 */
#include "RIDuzudidodUravavi/Processes/SimulatorSubprocessLauncher.h"

#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

using radureriredad::SubprocessLaunchMode;

SimulatorSubprocessLauncher::SimulatorSubprocessLauncher(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

// posixSpawn and launchd fix the answer. standard depends on the state read at each call, so the
// same request gives false on a booted simulator and true in any other state.
bool SimulatorSubprocessLauncher::standalone(SubprocessLaunchMode mode) const
{
    switch (mode) {
    case SubprocessLaunchMode::posixSpawn:
        return true;
    case SubprocessLaunchMode::launchd:
        return false;
    case SubprocessLaunchMode::standard:
        break;
    }
    // A booted simulator's launchd adopts the process; otherwise it stands alone.
    return m_simulator->state() != radureriredad::TargetState::booted;
}

QVariantMap SimulatorSubprocessLauncher::spawnOptions(const radureriredad::Subprocess& subprocess, int standardOutput,
                                                      int standardError) const
{
    QVariantMap environment;
    for (const auto& [name, value] : subprocess.environment.resolved({}))
        environment.insert(name, value);
    // The executable is repeated as the first argument because a program expects its own path in
    // argv[0]: /bin/ls with -l gives the list /bin/ls, -l.
    QVariantMap options{
        {QStringLiteral("arguments"), QStringList{subprocess.executable} + subprocess.arguments},
        {QStringLiteral("environment"), environment},
        {QStringLiteral("standalone"), standalone(subprocess.mode)},
    };
    // A negative descriptor leaves its key out altogether, while 0 is a valid descriptor and is
    // passed on.
    if (standardOutput >= 0)
        options.insert(QStringLiteral("stdout"), qint32(standardOutput));
    if (standardError >= 0)
        options.insert(QStringLiteral("stderr"), qint32(standardError));
    return options;
}

radureriredad::LaunchedProcess SimulatorSubprocessLauncher::spawn(const radureriredad::Subprocess& subprocess, int,
                                                                  int standardOutput, int standardError,
                                                                  const radureriredad::LoggerPointer&) const
{
    return m_simulator->device()->spawn(subprocess.executable, spawnOptions(subprocess, standardOutput, standardError));
}

} // namespace riduzudidoduravavi
