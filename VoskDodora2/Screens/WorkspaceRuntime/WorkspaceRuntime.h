#pragma once

namespace vosk {

struct WorkspacePieces;

// The workspace's runtime pane: the chat's browser page and its simulator,
// as the side column and as layers over the chat.
namespace WorkspaceRuntime {

// Sets the runtime's pieces, one line for each part of the pane.
void install(WorkspacePieces& pieces);

} // namespace WorkspaceRuntime
} // namespace vosk
