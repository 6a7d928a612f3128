#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where an iOS app keeps its icon, and putting a drawn one there: the
// "AppIcon.appiconset" of an asset catalog in the app's source folder, which
// then names one 1024-px "AppIcon.png" for every size.
namespace vosk::AppIconInstall {

inline const QString imageName = QStringLiteral("AppIcon.png");

// The icon set of the app's source folder: "Assets.xcassets" first, else the
// first other catalog (in name order) that holds one.
std::optional<QString> findAppIconSet(const QString& appFolder);
// Writes the PNG and the set's "Contents.json" naming it; false when either
// cannot be written (a written image is then left for the next try to replace).
// The set lies in the repository; both files are written beneath it, through no link.
bool installAppIcon(const QString& repository, const QString& iconSet, const QByteArray& png);

} // namespace vosk::AppIconInstall
