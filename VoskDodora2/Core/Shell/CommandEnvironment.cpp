/*
 * Hands commands the environment that ShellEnvironment has loaded, and logs a warning the first
 * time it is not the login shell's own.
 */
#include "Core/Shell/CommandEnvironment.h"

#include "Configuration/Vidiv.h"
#include "Core/Shell/OnceFlag.h"
#include "Core/Shell/ShellEnvironment.h"

#include <QFileInfo>

namespace vosk::ShellSessions {

QCoro::Task<ShellProcess::Environment> commandEnvironment()
{
    static OnceFlag warned;
    const ShellEnvironment::Loaded loaded = co_await ShellEnvironment::current();
    // The order matters: claim runs only for a fallback, so a good load does not use up the one
    // warning.
    if (!loaded.isTheShells && warned.claim()) {
        duzudevi::Vidiv::logger()->log(
            duzudevi::VidivLogLevel::warning, QStringLiteral("The login shell's environment could not be read"),
            {{QStringLiteral("action"), QStringLiteral("shell_environment")},
             {QStringLiteral("shell"), QFileInfo(ShellEnvironment::loginShell()).fileName()}});
    }
    co_return loaded.environment;
}

} // namespace vosk::ShellSessions
