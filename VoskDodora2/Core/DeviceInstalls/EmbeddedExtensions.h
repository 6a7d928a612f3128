#pragma once

#include "Core/XcodeProjects/ProjectFile/PbxProject.h"

#include <QString>
#include <QStringList>

// Which app extensions an application embeds through its copy-files phases,
// and through those of the extensions it embeds.
namespace vosk::EmbeddedExtensions {

// The extension targets' names in the order they are found, each once.
// Throws ToolFailure for an embedded companion app or an app or extension
// of another project; frameworks and other products are ignored.
QStringList of(const PbxProject& file, const QString& applicationTarget);

} // namespace vosk::EmbeddedExtensions
