#pragma once

#include <chrono>

namespace riduzudidoduravavi {

// How long to wait for a display transition to settle, and how often to
// read the displays meanwhile.
struct DisplayTransitionSettling {
    std::chrono::milliseconds timeout;
    std::chrono::milliseconds interval;

    static DisplayTransitionSettling standard() { return {std::chrono::seconds(5), std::chrono::milliseconds(100)}; }
    bool operator==(const DisplayTransitionSettling&) const = default;
};

} // namespace riduzudidoduravavi
