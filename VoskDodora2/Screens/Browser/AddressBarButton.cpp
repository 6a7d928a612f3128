/*
 * Draws a round button from a symbol, with an optional glass disc behind it, and takes presses
 * inside the circle but not in the corners of its square.
 */
#include "Screens/Browser/AddressBarButton.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QPainter>
#include <QPainterPath>

namespace vosk {

namespace {

constexpr double disabledOpacity = 0.4;

} // namespace

AddressBarButton::AddressBarButton(QString symbolName, QString accessibleName, int side, bool hasGlass, bool isSecondary,
                                   QWidget* parent)
    : QAbstractButton(parent)
    , m_symbolName(std::move(symbolName))
    , m_side(side)
    , m_hasGlass(hasGlass)
    , m_isSecondary(isSecondary)
{
    setAccessibleName(accessibleName);
    setFixedSize(side, side);
    // Tab can focus the button but a click does not. In the address bar, pressing Clear therefore
    // leaves the focus in the field, where losing it would end the editing.
    setFocusPolicy(Qt::TabFocus);
}

void AddressBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(disabledOpacity);
    // Half a pixel in on each side keeps the disc's smoothed edge inside the widget.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_hasGlass) {
        QPainterPath disc;
        disc.addEllipse(circle);
        GlassPanel::paint(painter, disc, colorSchemeOf(palette()), isDown());
    }
    const QColor color = palette().color(m_isSecondary ? QPalette::PlaceholderText : QPalette::WindowText);
    const int symbolSide = QFontMetrics(TextStyles::font(TextStyle::Body)).height();
    const QPixmap symbol = SystemSymbols::icon(m_symbolName, color).pixmap(symbolSide, symbolSide);
    painter.drawPixmap(QPointF((width() - symbolSide) / 2.0, (height() - symbolSide) / 2.0), symbol);
}

bool AddressBarButton::hitButton(const QPoint& position) const
{
    // Squared distances spare a root. With a side of 44 the radius is 22: the point (2, 2) gives
    // 400 + 400 = 800, over 484, and misses.
    const QPointF offset = QPointF(position) - QRectF(rect()).center();
    const double radius = m_side / 2.0;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

} // namespace vosk
