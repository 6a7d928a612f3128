#pragma once

#include "Foundation/EnumStrings.h"

namespace vosk {

// How a turn the person did not watch ended; stored by its name.
enum class TurnOutcome { finished, failed, paused };

} // namespace vosk

template<>
struct duzudevi::EnumStrings<vosk::TurnOutcome> {
    static constexpr std::array values{
        std::pair{vosk::TurnOutcome::finished, std::string_view("finished")},
        std::pair{vosk::TurnOutcome::failed, std::string_view("failed")},
        std::pair{vosk::TurnOutcome::paused, std::string_view("paused")},
    };
};
