#pragma once

#include "Core/Shell/Confinement.h"

#include <QString>
#include <optional>

namespace vosk::ShellSessions {

// What a failed sandboxed command adds to its answer, for its confinement.
QString sandboxNote(Confinement confinement);
// The note when the command failed, ran in the sandbox and its output hints
// at a block; otherwise none.
std::optional<QString> sandboxNoteFor(bool failed, Confinement confinement, const QString& output);

} // namespace vosk::ShellSessions
