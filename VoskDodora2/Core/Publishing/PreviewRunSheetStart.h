#pragma once

namespace vosk {

// How the preview sheet opens: following a build just started, or over a
// preview built earlier (following a build only when one is under way).
enum class PreviewRunSheetStart { build, stale };

} // namespace vosk
