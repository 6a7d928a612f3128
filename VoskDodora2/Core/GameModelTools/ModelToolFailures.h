#pragma once

#include "Core/GameModels/GameModelManifest.h"

#include <QString>

#include <exception>

// What the 3D model tools share: how a failure reads to the agent and to
// analytics, and recording a game's model jobs without failing the call.
namespace vosk::ModelTools {

// The sentence the agent reads for a failure.
QString failureText(const std::exception& error);
// "http_<status>", "signed_out", "out_of_credits" or "unavailable".
QString failureReason(const std::exception& error);
// Whether asking the service again cannot help.
bool isFinalFailure(const std::exception& error);

// Record or clear a job; a failure is logged as a warning and goes no further.
void recordJob(const GameModelLibrary::Job& job, const QString& repositoryFolder);
void clearJob(const QString& name, const QString& repositoryFolder);

// How the game's code uses its models, for list_3d_models and a generation
// that made one ready.
extern const QString usageNote;

} // namespace vosk::ModelTools
