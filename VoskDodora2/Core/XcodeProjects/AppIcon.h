#pragma once

#include "Core/XcodeProjects/XcodeProjectAccess.h"

#include <QImage>
#include <QString>
#include <optional>

// The app icon set of an iOS app: finding it, its largest image, and
// installing one 1024 by 1024 icon with a dark and a tinted slot.
namespace vosk::XcodeProjectManager {

// The one image an installed icon set names.
inline const QString installedIconFileName = QStringLiteral("AppIcon.png");

// The app target's "ASSETCATALOG_COMPILER_APPICON_NAME" without quotes and ".appiconset".
std::optional<QString> appIconName(const ProjectFolder& folder);
std::optional<QString> findAppIconSet(const ProjectFolder& folder, const QString& appFolderName);
// The set's largest image file (by pixels), preferring one without appearances.
std::optional<QString> appIconFile(const ProjectFolder& folder, const QString& appFolderName);
// A thumbnail of at most maximumPixels on its longer side, or the full image.
std::optional<QImage> appIconImage(const ProjectFolder& folder, const QString& appFolderName, int maximumPixels,
                                   bool fullSize);
// Writes "AppIcon.png" (the image stretched to 1024 by 1024) and the set's
// Contents.json as one change (XcodeProjectFileChange): both new, or both as they were.
bool installAppIcon(const ProjectFolder& folder, const QString& appFolderName, const QImage& image);

} // namespace vosk::XcodeProjectManager
