#pragma once

namespace vosk {

struct WorkspacePieces;

// The workspace's changes, roadmap and linked columns, its link opening,
// its roadmap surface and the transcript's way into the roadmap.
namespace WorkspaceColumnPieces {

void install(WorkspacePieces& pieces);

} // namespace WorkspaceColumnPieces

} // namespace vosk
