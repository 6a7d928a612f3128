/*
 * Holds the rules for a tile's look as functions that keep no state: which placeholder fits, how
 * large its symbol is, how an image fills the tile and whether a changed place concerns the
 * project. symbolFont picks a text style or a plain size, and symbolEdge turns either into the
 * edge to draw.
 */
#include "Views/Controls/ProjectIcon/ProjectIconLook.h"

#include "Foundation/Paths.h"
#include "Storage/ProjectLayout.h"
#include "Views/Symbols/StandardColor.h"

#include <algorithm>

namespace vosk::ProjectIconLook {

namespace {

// The quaternary level of the text colour: a faint ground that stays visible
// on both light and dark windows.
constexpr double tileOpacity = 0.10;

} // namespace

QString fallbackImage(const duzudevi::ProjectLayout& layout, std::optional<RepoType> repoType)
{
    // A plain folder wins over any repository type that was read.
    if (layout.kind() == duzudevi::ProjectLayout::Kind::folder)
        return QStringLiteral("folder");
    return RepoTypeImage::name(repoType);
}

bool isSystemSymbol(const QString& image)
{
    return RepoTypeImage::isSystemSymbol(image);
}

QString accessibleName(const QString& image)
{
    if (image == QLatin1String("folder"))
        return QStringLiteral("Folder");
    if (image == QLatin1String("swift"))
        return QStringLiteral("Swift");
    if (image == QLatin1String("globe"))
        return QStringLiteral("Globe");
    if (image == QLatin1String("gamecontroller"))
        return QStringLiteral("Game Controller");
    return QStringLiteral("Repository");
}

SymbolFont symbolFont(double tileSize)
{
    // A tile of 64 takes the first style and one of 32 the second; one of 20 has no style and gets
    // 20 * 0.55 = 11.
    if (tileSize >= 60)
        return {TextStyle::Title2, 0};
    if (tileSize >= 28)
        return {TextStyle::Subheadline, 0};
    return {std::nullopt, tileSize * 0.55};
}

double symbolEdge(const SymbolFont& font, const QFont& base, double logicalDpi)
{
    if (!font.style)
        return font.points;
    const QFont styled = TextStyles::font(*font.style, base);
    // 15 points at 96 dpi make 20 pixels. A font set in pixels reports a point size of -1, so its
    // pixel size is taken instead.
    if (styled.pointSizeF() > 0)
        return styled.pointSizeF() * logicalDpi / 72.0;
    return styled.pixelSize();
}

QRectF aspectFillRect(const QRectF& tile, const QSizeF& imageSize)
{
    if (imageSize.isEmpty() || tile.isEmpty())
        return tile;
    // The larger ratio leaves no gap: a 60 by 120 image on a 30 by 30 tile scales by 0.5 to 30 by
    // 60, reaching 15 past the top and bottom.
    const double scale = std::max(tile.width() / imageSize.width(), tile.height() / imageSize.height());
    QRectF filled(QPointF(), imageSize * scale);
    filled.moveCenter(tile.center());
    return filled;
}

bool concernsProject(const std::optional<QString>& projectFolder, const QString& changedPlace)
{
    if (!projectFolder || projectFolder->isEmpty() || changedPlace.isEmpty())
        return false;
    return duzudevi::Paths::contains(duzudevi::Paths::standardized(*projectFolder),
                                     duzudevi::Paths::standardized(changedPlace));
}

QColor tileColor(const QPalette& palette)
{
    QColor ground = palette.color(QPalette::WindowText);
    ground.setAlphaF(tileOpacity);
    return ground;
}

QColor symbolColor(const QPalette& palette)
{
    return standardColor(StandardColor::secondary, palette);
}

QEasingCurve fadeCurve()
{
    // The usual ease-out: fast at first, settling gently.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment must end at (1, 1), so that the fade arrives exactly at its end value.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace vosk::ProjectIconLook
