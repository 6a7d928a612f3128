#pragma once

#include "Core/GameModels/GameModelManifest.h"

#include <QString>

#include <mutex>

// A game's 3D models and their generation state, kept outside the repository
// in the owning project's state folder.
namespace vosk::GameModelLibrary {

// The model state folder of the repository at the folder: "models/root" in
// the project's state folder for a project that is itself the repository,
// "models/<repository folder name>" for a repository inside a project folder.
// Only computes the place; creates nothing.
QString stateDirectory(const QString& repositoryFolder);

// The manifest; empty when it is missing, unreadable or undecodable.
Manifest readManifest(const QString& repositoryFolder);
// Replaces the manifest, creating the state folder; throws UserFacingError.
// The caller holds lock().
void writeManifest(const std::vector<Entry>& models, const std::vector<Job>& jobs, const QString& repositoryFolder);
// Puts the job in place of any of its name; throws the write's failure.
void recordJob(const Job& job, const QString& repositoryFolder);
// Drops the jobs of the name, writing the manifest even when there were none.
void clearJob(const QString& name, const QString& repositoryFolder);
// 1 to 40 of a-z, 0-9 and "-", a letter first, no "-" at the end, no "--".
bool isValidName(const QString& name);
// The one lock around every read-modify-write of a manifest, for all games.
// Not re-entrant.
std::mutex& lock();

} // namespace vosk::GameModelLibrary
