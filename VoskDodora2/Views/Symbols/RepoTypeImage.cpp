/*
 * Turns a repository's type into an image name, and an image name into an icon. The name in
 * repoIconAsset decides the source: RepositoryArtwork paints that one, and other names go to
 * SystemSymbols.
 */
#include "Views/Symbols/RepoTypeImage.h"

#include "Views/Symbols/RepositoryArtwork.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QPainter>
#include <QPixmap>

namespace vosk::RepoTypeImage {

namespace {

// The sizes the picture is drawn at: menus and toolbars on screens of scale 1 and 2.
constexpr int artworkSides[] = {16, 20, 32, 40};

QIcon artworkIcon(const QColor& color)
{
    QIcon icon;
    for (int side : artworkSides) {
        QPixmap pixmap(side, side);
        // A new pixmap's contents are undefined, so it is cleared before the picture is drawn over
        // it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        RepositoryArtwork::draw(painter, QRectF(0, 0, side, side), color);
        // The painter has to let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QString name(std::optional<RepoType> type)
{
    if (!type)
        return repoIconAsset;
    switch (*type) {
    case RepoType::iOSApp: return QStringLiteral("swift");
    case RepoType::webApp: return QStringLiteral("globe");
    case RepoType::game: return QStringLiteral("gamecontroller");
    }
    return repoIconAsset;
}

bool isSystemSymbol(const QString& image)
{
    // Any other text counts as a symbol name, whether or not such a symbol exists.
    return image != repoIconAsset;
}

QIcon icon(const QString& image, const QColor& color)
{
    if (isSystemSymbol(image))
        return SystemSymbols::icon(image, color);
    return artworkIcon(color);
}

} // namespace vosk::RepoTypeImage
