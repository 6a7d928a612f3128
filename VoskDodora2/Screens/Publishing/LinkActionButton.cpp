/*
 * Draws a button by hand: the capsule first, then symbol and title centred as one group, then a
 * ring when focused. setLabel stores what paintEvent reads, and the size hints use the same symbol
 * side and spacing as the painting.
 */
#include "Screens/Publishing/LinkActionButton.h"

#include "Screens/Publishing/CapsuleSurface.h"
#include "Screens/Publishing/SheetWideButton.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QPainter>

namespace vosk {

LinkActionButton::LinkActionButton(const QString& title, const QString& symbol, bool isProminent, QWidget* parent)
    : QAbstractButton(parent)
    , m_isProminent(isProminent)
{
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    makeSheetWideButton(*this);
    setLabel(title, symbol);
    // Only a prominent button's colours depend on the flavour; a glass one needs no repaint when
    // it changes.
    if (m_isProminent)
        connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, qOverload<>(&QWidget::update));
}

void LinkActionButton::setLabel(const QString& title, const QString& symbol)
{
    setText(PlainText::withoutMnemonics(title));
    setAccessibleName(title);
    m_symbol = symbol;
    // The size hint depends on the title, so the layout has to ask again.
    updateGeometry();
    update();
}

QColor LinkActionButton::labelColor() const
{
    if (!m_isProminent)
        return palette().color(QPalette::WindowText);
    return NoltFlavors::accentForeground(colorSchemeOf(palette()), NoltTint::shared().flavor());
}

int LinkActionButton::symbolSide() const
{
    // Follows the font, so the symbol grows with the text.
    return fontMetrics().ascent();
}

QSize LinkActionButton::sizeHint() const
{
    return {symbolSide() + symbolSpacing + fontMetrics().horizontalAdvance(text()) + 24, buttonHeight};
}

QSize LinkActionButton::minimumSizeHint() const
{
    // Leaves the title out: in a tight row the button may shrink, and the title is elided.
    return {symbolSide() + 24, buttonHeight};
}

void LinkActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CapsuleSurface::paint(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_isProminent, palette(), isDown());
    const QColor label = labelColor();
    const int side = symbolSide();
    // With a width of 120 and a symbol of 14, the title gets at most 120 - 14 - 6 - 16 = 84. A
    // title of 50 starts the group at 25; one of 100 is cut to 84 and starts it at 8, so 8 stay
    // free on either side.
    const int textWidth = std::min(fontMetrics().horizontalAdvance(text()), width() - side - symbolSpacing - 16);
    const int left = (width() - side - symbolSpacing - textWidth) / 2;
    const QPixmap image = SystemSymbols::icon(m_symbol, label).pixmap(QSize(side, side), devicePixelRatioF());
    painter.drawPixmap(QRect(left, (height() - side) / 2, side, side), image);
    painter.setPen(label);
    painter.drawText(QRect(left + side + symbolSpacing, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textWidth + 1));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The pen is 2 wide and centred on its line, so the inset of 1 keeps the ring inside the
        // widget. At a height of 44 the radius is 21, half of the inset height.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), height() / 2.0 - 1, height() / 2.0 - 1);
    }
}

} // namespace vosk
