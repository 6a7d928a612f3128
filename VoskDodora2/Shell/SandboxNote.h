#pragma once

#include "Shell/Confinement.h"
#include "Shell/ShellProcessEnding.h"

#include <QString>

namespace vosk::ShellSessions {

inline const QString couldNotConfinePrefix = QStringLiteral("The command could not be confined, so it did not run: ");
inline const QString couldNotStartPrefix = QStringLiteral("The command could not be started: ");
inline const QString stoppedText = QStringLiteral("Stopped.");

// What a failed sandboxed command adds to its answer, for its confinement.
QString sandboxNote(Confinement confinement);
// The note when the command failed, ran in the sandbox and its output hints
// at a block; otherwise none.
std::optional<QString> sandboxNoteFor(bool failed, Confinement confinement, const QString& output);

} // namespace vosk::ShellSessions
