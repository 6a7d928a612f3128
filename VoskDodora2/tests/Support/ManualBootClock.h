#pragma once

#include "Foundation/BootClock.h"

#include <chrono>
#include <memory>

namespace vosk::testing {

// A boot clock the test moves by hand; copies of its source follow it.
struct ManualBootClock {
    std::shared_ptr<std::chrono::nanoseconds> now =
        std::make_shared<std::chrono::nanoseconds>(std::chrono::seconds(5000));
    duzudevi::BootClock::Source source() const
    {
        return [now = now] { return *now; };
    }
    void advance(std::chrono::nanoseconds by) { *now += by; }
};

} // namespace vosk::testing
