#pragma once

#include "Core/RunConfiguration/RepoType.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/RepoTypeImage.h"

#include <QColor>
#include <QEasingCurve>
#include <QPalette>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace duzudevi {
class ProjectLayout;
}

// The rules of the project tile: which placeholder it shows, in which size,
// in which colours, where its image goes and which icon notes concern it.
namespace vosk::ProjectIconLook {

// The app's own picture of a repository, drawn by the tile itself.
inline const QString& repoIconAsset = RepoTypeImage::repoIconAsset;

// The placeholder shown while the project has no icon image: "folder" for a
// folder of repositories, else the symbol of the root repository's type, else
// the repository picture.
QString fallbackImage(const duzudevi::ProjectLayout& layout, std::optional<RepoType> repoType);
// Whether the placeholder is a system symbol rather than the app's own picture.
bool isSystemSymbol(const QString& image);
// How assistive technology names a placeholder.
QString accessibleName(const QString& image);

// The placeholder's size: a text style for larger tiles, else a fixed font
// of a share of the tile, in points.
struct SymbolFont {
    std::optional<TextStyle> style;
    double points = 0;

    bool operator==(const SymbolFont&) const = default;
};
SymbolFont symbolFont(double tileSize);
// The edge of the placeholder's square in pixels: the em of the style's font
// over the base font, or the fixed points taken as pixels, as tile sizes are.
double symbolEdge(const SymbolFont& font, const QFont& base, double logicalDpi);

// Where an image of the given size goes so that it fills the tile with its
// proportions kept, centred; the parts beyond the tile are cut off.
QRectF aspectFillRect(const QRectF& tile, const QSizeF& imageSize);

// Whether a note that the icon of a place changed concerns the project: the
// place is the project's folder or lies inside it, both standardized. No
// folder, and no place, concern nothing.
bool concernsProject(const std::optional<QString>& projectFolder, const QString& changedPlace);

// The tile's ground and the placeholder's colour, after the palette's text colour.
QColor tileColor(const QPalette& palette);
QColor symbolColor(const QPalette& palette);

// Showing or hiding the image fades it in or out over this time.
inline constexpr int fadeMilliseconds = 250;
QEasingCurve fadeCurve();

} // namespace vosk::ProjectIconLook
