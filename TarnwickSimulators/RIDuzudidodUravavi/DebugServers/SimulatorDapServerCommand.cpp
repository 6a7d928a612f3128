/*
 * Prepares the launch of a debug-adapter server for withServer: it makes a new log file on the
 * host, then describes a process whose program lies in the simulator's data folder. Nothing is
 * started here, so a failure in these steps surfaces before any server process exists.
 */
#include "RIDuzudidodUravavi/DebugServers/SimulatorDapServerCommand.h"

#include "RIDuzudidodUravavi/DebugServers/SimulatorDapServerError.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace riduzudidoduravavi {

SimulatorDapServerCommand::SimulatorDapServerCommand(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

radureriredad::SubprocessOutput SimulatorDapServerCommand::errorOutput() const
{
    return radureriredad::SubprocessOutput::toLogger(m_simulator->logger()->debug());
}

radureriredad::Subprocess SimulatorDapServerCommand::serverProcess(const QString& serverPath) const
{
    const QString folder = QDir(m_simulator->hostLogFolder()).filePath(QStringLiteral("dap"));
    if (!QDir().mkpath(folder))
        throw SimulatorDapServerError::logDirectoryCreationFailed(folder, QStringLiteral("The folder cannot be created."));
    const QString logFile =
        QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".log"));
    QFile file(logFile);
    // NewOnly makes the open fail if the file already exists, so an earlier run's log is not
    // overwritten.
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        throw SimulatorDapServerError::logFileCreationFailed(logFile);
    // Closed at once, because the server is given the path and not this handle.
    file.close();
    m_simulator->logger()->debug()->log(QStringLiteral("Dap Command: Launching dap server logging at path ") + logFile);
    const std::optional<QString> data = m_simulator->device()->dataPath();
    if (!data)
        throw SimulatorDapServerError::noDataDirectory();
    // A relative path is resolved against the data folder: "bin/dap" under "/data" gives
    // "/data/bin/dap". QDir returns an absolute path unchanged.
    return {QDir(*data).filePath(serverPath),
            {},
            radureriredad::SubprocessEnvironment::exact({{QStringLiteral("LLDBVSCODE_LOG"), logFile}}),
            radureriredad::SubprocessLaunchMode::standard};
}

} // namespace riduzudidoduravavi
