#pragma once

#include "Core/GameModels/GLBSummary.h"
#include "Core/GameModels/GameModelManifest.h"
#include "Json/Json.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// A game's installed models: "assets/models/<name>.glb" and an animated
// character's "assets/models/<name>.walking.glb", and what the model tools
// say about each.
namespace vosk::GameModelLibrary {

// Checks both files, refreshes the runtime, writes the files and records
// the model in place of its job; gives the summary with the walking file's
// clips added. Throws GLBInspectorError before anything changes, or
// UserFacingError. The name is valid. The new files are written beside the
// old ones under hidden names and switched in afterwards, each step journaled
// first, so a process killed midway leaves the old install or, once the
// launch has finished it, the new one; the game's files are written beneath
// the repository without following a link.
GLBSummary install(const QByteArray& model, const std::optional<QByteArray>& walking, const QString& name,
                   const QString& description, const std::optional<QString>& textureResolution,
                   const QString& repositoryFolder);
// Completes or undoes every install an earlier version recorded in its own
// journal and did not live to finish (this version's are changes of files the
// launch finishes with the others). The launch runs it; never throws, logs
// what it cannot do.
void finishInterruptedInstalls();
// None when the model file is missing or unreadable.
std::optional<GLBSummary> installedSummary(const QString& name, const QString& repositoryFolder);
QSet<QString> installedNames(const QString& repositoryFolder);
// One record per installed model or unfinished job, sorted by name.
std::vector<duzudevi::Json> listModels(const QString& repositoryFolder);
duzudevi::Json describeModel(const QString& name, const Manifest& manifest, const QSet<QString>& installed,
                             const QString& repositoryFolder);
// {"width", "height", "length"} of the box scaled to height 1, to two decimals.
duzudevi::Json sizeAtHeightOne(const std::array<double, 3>& minimum, const std::array<double, 3>& maximum);
// The character's reference rig in the model state folder.
QString referenceFile(const QString& name, const QString& repositoryFolder);

} // namespace vosk::GameModelLibrary
