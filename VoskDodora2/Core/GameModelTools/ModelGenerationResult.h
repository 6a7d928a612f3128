#pragma once

#include "Core/GameModelTools/ModelDelivery.h"
#include "Core/GameModelTools/ModelOutcome.h"
#include "Core/GameModels/GameModelManifest.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The end of a generate_3d_models call: installs what the jobs delivered and
// reports every requested model in one line.
namespace vosk::ModelTools {

struct GenerationState {
    std::vector<GameModelLibrary::Job> requested;
    std::vector<GameModelLibrary::Job> followed;
    QHash<QString, ModelOutcome> outcomes;
    QHash<QString, QStringList> startNotes;
};

QCoro::Task<PackToolOutcome> finishGeneration(GenerationState state, QHash<QString, ModelDelivery> deliveries,
                                              QString repositoryFolder, duzudevi::AgentScope scope);
// The shortest decimal that reads back as the number, with a digit after the point.
QString decimalText(double value);

} // namespace vosk::ModelTools
