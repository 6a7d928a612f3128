/*
 * Answers a build command with a fixed outcome that carries a message and a reason for not
 * running; all three arguments are ignored.
 */
#include "BuildMachines/ProjectBuildMachines.h"

#include "Build/BuildLayout.h"

namespace vosk::ProjectBuildMachines {

QCoro::Task<BuildJobOutcome> runCommand(BuildLayout, Command, duzudevi::CancellationToken)
{
    BuildJobOutcome outcome;
    outcome.failureMessage = QStringLiteral("No build machine is set up for this app yet.");
    outcome.notRunReason = QStringLiteral("no_build_machine");
    co_return outcome;
}

} // namespace vosk::ProjectBuildMachines
