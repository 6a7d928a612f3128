#pragma once

#include "Foundation/EnumStrings.h"

#include <array>

namespace vosk {

// The built-in templates a new project can start from. Stored as its raw
// string; any other string is no template.
enum class ProjectTemplate { iOSApp, game };

inline constexpr std::array allProjectTemplates{ProjectTemplate::iOSApp, ProjectTemplate::game};

} // namespace vosk

template <> struct duzudevi::EnumStrings<vosk::ProjectTemplate> {
    static constexpr std::array values{
        std::pair{vosk::ProjectTemplate::iOSApp, std::string_view("iOSApp")},
        std::pair{vosk::ProjectTemplate::game, std::string_view("game")},
    };
};
