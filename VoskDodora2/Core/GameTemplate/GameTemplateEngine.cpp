/*
 * Maps an engine to its template folder and its display name; both functions treat every engine
 * other than phaser as Three.js.
 */
#include "Core/GameTemplate/GameTemplateEngine.h"

namespace vosk::GameTemplateEngine {

QString templateFolder(GameEngine engine)
{
    return engine == GameEngine::phaser ? QStringLiteral("Game") : QStringLiteral("Game3D");
}

QString displayName(GameEngine engine)
{
    return engine == GameEngine::phaser ? QStringLiteral("Phaser 4") : QStringLiteral("Three.js");
}

} // namespace vosk::GameTemplateEngine
