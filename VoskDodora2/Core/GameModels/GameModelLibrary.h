#pragma once

#include <QString>

// A game's 3D models and their generation state, kept outside the repository
// in the owning project's state folder.
namespace vosk::GameModelLibrary {

// The model state folder of the repository at the folder: "models/root" in
// the project's state folder for a project that is itself the repository,
// "models/<repository folder name>" for a repository inside a project folder.
// Only computes the place; creates nothing.
QString stateDirectory(const QString& repositoryFolder);

} // namespace vosk::GameModelLibrary
