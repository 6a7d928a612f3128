#pragma once

namespace vosk {

// What the workspace's main content shows: the chat, the project's files or
// its artifacts.
enum class WorkspacePane { chat, files, artifacts };

} // namespace vosk
