#pragma once

#include <QString>

namespace vosk::ShellSessions {

// Whether a command's output hints that the sandbox blocked it: a refused
// write, or a network that is not there.
bool mentionsSandboxBlock(const QString& output);

} // namespace vosk::ShellSessions
