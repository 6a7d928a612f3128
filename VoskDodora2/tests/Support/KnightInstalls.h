#pragma once

#include "Core/GameModels/GameModelInstallation.h"

#include "Support/ModelFiles.h"

#include <QString>

namespace vosk::testing {

// The model installs of the model kill tests, into the game folder: "knight"
// as a rigged runner with a walking file, or as a 4k statue.
inline void installKnight(bool runner, const QString& game)
{
    if (runner)
        GameModelLibrary::install(riggedBytes(), riggedBytes({1, true, {{QStringLiteral("Armature|Walking|BaseLayer"), 1}}}),
            QStringLiteral("knight"), QStringLiteral("A running knight."), std::nullopt, game);
    else
        GameModelLibrary::install(modelBytes({{1, 2, 0.5}, true, {}}), std::nullopt, QStringLiteral("knight"),
            QStringLiteral("A statue of a knight."), QStringLiteral("4k"), game);
}

} // namespace vosk::testing
