#pragma once

#include <functional>

namespace vosk {

// What the split layout hands the chat beside the threads column: whether
// the column is hidden and the way to hide or show it.
struct ThreadsColumnToggle {
    bool isHidden = false;
    std::function<void()> toggle;
};

} // namespace vosk
