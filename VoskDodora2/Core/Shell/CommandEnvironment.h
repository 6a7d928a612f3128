#pragma once

#include "Core/Shell/ShellProcess.h"

#include <QCoroTask>

namespace vosk::ShellSessions {

// The environment of every command: the login shell's, read once; the first
// command that gets the fallback logs one warning for the application run.
QCoro::Task<ShellProcess::Environment> commandEnvironment();

} // namespace vosk::ShellSessions
