#include "Core/BuildMachines/ProjectBuildMachines.h"

#include "Core/Build/BuildLayout.h"

namespace vosk::ProjectBuildMachines {

QCoro::Task<BuildJobOutcome> runCommand(BuildLayout, Command, duzudevi::CancellationToken)
{
    BuildJobOutcome outcome;
    outcome.failureMessage = QStringLiteral("No build machine is set up for this app yet.");
    outcome.notRunReason = QStringLiteral("no_build_machine");
    co_return outcome;
}

QCoro::Task<> remove(QString)
{
    // No machine is kept for any project folder yet (runCommand sets none
    // up), so there is nothing to drop or release.
    co_return;
}

} // namespace vosk::ProjectBuildMachines
