/*
 * Words the prompt that asks the agent to find out how a web app starts, record that and start it.
 */
#include "Core/WorkspaceRuntime/WebRunPrompt.h"

namespace vosk::WebRunPrompt {

QString displayPath(const ScopedRepository& repository)
{
    return repository.displayPath();
}

QString needsCommand(const ScopedRepository& repository)
{
    // A repository displayed as "../shop" gives "Run ../shop. Nothing says how to start it yet".
    return QStringLiteral("Run ") + displayPath(repository)
        + QStringLiteral(". Nothing says how to start it yet, so work that out, write it to ")
        + QStringLiteral(".tarnwick/launch.json")
        + QStringLiteral(" and start it with run_app. Fix only what stops it from starting, and stop as soon as it is up.");
}

} // namespace vosk::WebRunPrompt
