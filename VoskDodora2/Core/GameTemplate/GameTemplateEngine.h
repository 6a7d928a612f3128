#pragma once

#include "Core/Probes/GameEngine.h"

#include <QString>

namespace vosk::GameTemplateEngine {

// The resources' template folder of the engine: "Game" or "Game3D".
QString templateFolder(GameEngine engine);

// How texts for the agent name the engine: "Phaser 4" or "Three.js".
QString displayName(GameEngine engine);

} // namespace vosk::GameTemplateEngine
