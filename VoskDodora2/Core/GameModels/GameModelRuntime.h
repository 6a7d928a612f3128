#pragma once

#include <QString>
#include <QStringList>

// The runtime a Three.js game loads its models with: "src/models.js" and the
// three.js add-ons it imports under "vendor/three/addons", copied from the
// application's "GameModels" resource.
namespace vosk::GameModelLibrary {

// Copies the runtime into the game, writing only files that differ; files of
// the game that the resource lacks stay. Every copy is written beneath the
// repository without following a link, so a linked "src" or "vendor/three"
// fails the install. Throws UserFacingError.
void installRuntime(const QString& repositoryFolder);
// Copies the source over the file at the path inside the repository unless
// both hold the same bytes. Throws UserFacingError.
void copyIfChanged(const QString& source, const QString& repositoryFolder, const QString& relativeDestination);
// The line of game code that creates the model: with its first clip, at
// height 1, and grey when it came back untextured.
QString createModelSnippet(const QString& name, bool textured, const QStringList& animations);

} // namespace vosk::GameModelLibrary
