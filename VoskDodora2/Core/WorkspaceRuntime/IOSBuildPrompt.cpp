/*
 * Builds the request as fixed English text around the repository's key, which is inserted
 * unchanged: a key of "app" makes it begin "Run app."
 */
#include "Core/WorkspaceRuntime/IOSBuildPrompt.h"

namespace vosk::IOSBuildPrompt {

QString text(const ScopedRepository& repository)
{
    return QStringLiteral("Run ") + repository.key
        + QStringLiteral(". Nothing says how to build it yet: no single Xcode project and scheme were found. "
                         "Work out the workspace or project and the scheme, and run it with run_app. "
                         "Fix only what stops it from running, and stop as soon as it is up.");
}

} // namespace vosk::IOSBuildPrompt
