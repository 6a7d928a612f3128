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
// UserFacingError. The name is valid.
GLBSummary install(const QByteArray& model, const std::optional<QByteArray>& walking, const QString& name,
                   const QString& description, const std::optional<QString>& textureResolution,
                   const QString& repositoryFolder);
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
