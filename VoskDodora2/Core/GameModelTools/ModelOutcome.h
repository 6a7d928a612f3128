#pragma once

#include "Core/GameModels/GLBSummary.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace vosk::ModelTools {

// What became of one model a generate_3d_models call asked for.
struct ModelReady {
    GLBSummary summary;
    // Installed before, and reused instead of generated again.
    bool reused = false;
    QStringList notes;
};
struct ModelGenerating {
    QString stage;
};
struct ModelFailed {
    QString reason;
};
struct ModelOutOfCredits {};

using ModelOutcome = std::variant<ModelReady, ModelGenerating, ModelFailed, ModelOutOfCredits>;

} // namespace vosk::ModelTools
