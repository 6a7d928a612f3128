#pragma once

#include "Foundation/EnumStrings.h"

#include <QString>
#include <array>
#include <optional>

namespace vosk {

// What kind of software a repository is; decides which packs serve it.
// Stored and exchanged as its raw string; any other string is no type.
enum class RepoType { iOSApp, webApp, game };

inline constexpr std::array allRepoTypes{RepoType::iOSApp, RepoType::webApp, RepoType::game};

} // namespace vosk

template<>
struct duzudevi::EnumStrings<vosk::RepoType> {
    static constexpr std::array values{
        std::pair{vosk::RepoType::iOSApp, std::string_view("ios_app")},
        std::pair{vosk::RepoType::webApp, std::string_view("web_app")},
        std::pair{vosk::RepoType::game, std::string_view("game")},
    };
};
