#pragma once

#include "Screens/Workspace/WorkspacePieces.h"

namespace vosk {

// The pieces of the application's workspace, one line for each part. It
// stands over every part, the runtime included, so the workspace itself
// knows none of them.
namespace InstalledWorkspacePieces {

WorkspacePieces all();

} // namespace InstalledWorkspacePieces
} // namespace vosk
