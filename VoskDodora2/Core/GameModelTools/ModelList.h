#pragma once

#include "Core/ToolResults/PackToolOutcome.h"

#include <QCoroTask>
#include <QString>

// list_3d_models: the game's models as JSON, read off the calling thread.
namespace vosk::ModelTools {

QCoro::Task<PackToolOutcome> list(QString repositoryFolder);
// The answer's text: {"models": [...]} with "how_to_use" when there are any,
// pretty-printed, keys sorted and every "/" escaped.
QString listText(const QString& repositoryFolder);

} // namespace vosk::ModelTools
