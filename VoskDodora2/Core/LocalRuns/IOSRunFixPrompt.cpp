/*
 * Puts the failing repository's name and a closing request around a failure's own fix prompt.
 */
#include "Core/LocalRuns/IOSRunFixPrompt.h"

namespace vosk::LocalIOSRuns {

RunFailure withRunFixPrompt(RunFailure failure)
{
    // Cleared first, so fixPrompt() below can't build on an earlier custom prompt.
    failure.customFixPrompt = std::nullopt;
    failure.customFixPrompt = QStringLiteral("Running ") + failure.repositoryName + QStringLiteral(" failed: ")
        + failure.fixPrompt() + QStringLiteral("\n\nPlease fix it so it runs, and check with run_app.");
    return failure;
}

} // namespace vosk::LocalIOSRuns
