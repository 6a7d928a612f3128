#pragma once

#include "Core/GameModelTools/ModelDelivery.h"
#include "Core/GameModelTools/ProxyModelClient.h"
#include "Core/GameModels/GameModelManifest.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

// Following generate_3d_models' jobs through the service's stages until each
// delivers a model file, fails, or the call's time is up.
namespace vosk::ModelTools {

// One follow-up per job, all at once; the deliveries by model name. The
// deadline is on ModelJobTiming's clock.
QCoro::Task<QHash<QString, ModelDelivery>> followJobs(std::vector<GameModelLibrary::Job> jobs, ProxyModelClient client,
                                                      QString repositoryFolder, std::chrono::nanoseconds deadline);
// Polls every 5 seconds, advances finished stages, downloads the last one,
// falls back to an earlier stage's model when a later one fails, and retries
// what may pass. Never throws.
QCoro::Task<ModelDelivery> follow(GameModelLibrary::Job record, ProxyModelClient client, QString repositoryFolder,
                                  std::chrono::nanoseconds deadline);
// What the agent receives when an earlier stage's model stands in.
QString kindNote(const QString& stage, const QString& reason, const GameModelLibrary::Job& record);

} // namespace vosk::ModelTools
