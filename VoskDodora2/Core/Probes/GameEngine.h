#pragma once

#include "Foundation/EnumStrings.h"

#include <QString>
#include <array>
#include <optional>

namespace vosk {

// The engine a game made from the app's Game template runs on.
enum class GameEngine { phaser, three };

// The engine named in a repository's "game.json"; none when the file is
// missing, larger than 64 KiB, not a JSON object or names no known engine.
std::optional<GameEngine> gameEngineFromManifest(const QString& repositoryFolder);
// The first word of the text, lower-cased: "Phaser 3" is phaser, "three.js" none.
std::optional<GameEngine> parseGameEngine(const QString& text);

} // namespace vosk

template<>
struct duzudevi::EnumStrings<vosk::GameEngine> {
    static constexpr std::array values{
        std::pair{vosk::GameEngine::phaser, std::string_view("phaser")},
        std::pair{vosk::GameEngine::three, std::string_view("three")},
    };
};
