#pragma once

#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// search_3d_model_animations: motions of the service's animation library by
// a few words, a page of 20 at a time. Reads only.
namespace vosk::ModelTools {

// Never throws.
QCoro::Task<PackToolOutcome> searchAnimations(duzudevi::Json input, std::optional<QString> mode,
                                              duzudevi::CancellationToken cancellation);

} // namespace vosk::ModelTools
