#pragma once

namespace vosk {

// The workspace's horizontal size class as its window reports it; the
// screens map their own size class onto it, so the rules below the screens
// need no widget header.
enum class WorkspaceSizeClass { compact, regular };

} // namespace vosk
