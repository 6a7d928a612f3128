#pragma once

#include "Core/RunConfiguration/RepoType.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <optional>

// The image that stands for a repository of a type wherever repositories are
// listed or drawn: the system symbol of its type, or the app's own picture of
// a repository when its type is not known.
namespace vosk::RepoTypeImage {

// The app's own picture of a repository.
inline const QString repoIconAsset = QStringLiteral("repo_icon");

// "swift", "globe" or "gamecontroller" for the types; the picture without one.
QString name(std::optional<RepoType> type);
// Whether the image is a system symbol rather than the app's own picture.
bool isSystemSymbol(const QString& image);
// The image as an icon in one colour.
QIcon icon(const QString& image, const QColor& color);

} // namespace vosk::RepoTypeImage
