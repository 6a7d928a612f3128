#pragma once

namespace vosk {

// The tabs of the home sidebar.
enum class HomeTab { threads, integrations };

} // namespace vosk
