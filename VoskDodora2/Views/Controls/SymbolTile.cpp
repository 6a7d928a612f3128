/*
 * Paints a rounded square of fixed size with a named system symbol in its middle. The colours and
 * the symbol's size are looked up at each paint from the palette and the text style, so the widget
 * stores just the name and the side.
 */
#include "Views/Controls/SymbolTile.h"

#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QPainter>

namespace vosk {

SymbolTile::SymbolTile(const QString& symbolName, int size, QWidget* parent)
    : QWidget(parent)
    , m_symbolName(symbolName)
    , m_size(size)
{
    setFixedSize(size, size);
}

int SymbolTile::symbolSide() const
{
    // The tile caps the symbol: a text height of 18 gives 18 on a tile of 40, but 12 on a tile of
    // 12.
    return std::min(m_size, QFontMetrics(TextStyles::font(TextStyle::Subheadline)).height());
}

QSize SymbolTile::sizeHint() const
{
    return {m_size, m_size};
}

void SymbolTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(
        ContinuousRoundedRect::path(QRectF(rect()), cornerRadius), HierarchicalColor::quaternary(palette()));
    const int side = symbolSide();
    const QRect symbol((width() - side) / 2, (height() - side) / 2, side, side);
    SystemSymbols::icon(m_symbolName, standardColor(StandardColor::secondary, palette())).paint(&painter, symbol);
}

} // namespace vosk
