/*
 * Paints the rounded ground itself and leaves the image to a child symbol on top of it. The symbol
 * is given the tile's full side as its frame, so at the default origin it covers the tile and no
 * layout is needed.
 */
#include "Screens/ProjectFiles/FileEntryTile.h"

#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/HierarchicalColor.h"

#include <QPainter>

namespace vosk {

FileEntryTile::FileEntryTile(const QString& image, FileEntrySymbol::Tone tone, int side, int cornerRadius,
                             QWidget* parent)
    : QWidget(parent)
    , m_cornerRadius(cornerRadius)
    , m_symbol(new FileEntrySymbol(image, tone, side, imageSide, this))
{
    setFixedSize(side, side);
    hideFromAccessibility(this);
}

void FileEntryTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousRoundedRect::path(QRectF(rect()), m_cornerRadius), HierarchicalColor::quaternary(palette()));
}

} // namespace vosk
