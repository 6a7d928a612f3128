#pragma once

#include <functional>

namespace vosk {

// What a file page's own close control does when a host sets it (a column
// that closes itself, say) in place of dismissing the page.
struct ProjectFileCloseAction {
    std::function<void()> close;
};

} // namespace vosk
