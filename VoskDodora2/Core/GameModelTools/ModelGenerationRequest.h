#pragma once

#include "Core/GameModels/GameModelManifest.h"
#include "Json/Json.h"

#include <QString>

#include <variant>
#include <vector>

// The checks of a generate_3d_models request: one to four models, each with
// a valid name of its own, a description and consistent options.
namespace vosk::ModelTools {

// The requested jobs in order, or the refusal's message.
std::variant<std::vector<GameModelLibrary::Job>, QString> requestedJobs(const duzudevi::Json& input);

} // namespace vosk::ModelTools
