/*
 * Draws a line of text with a chevron right behind it and works out the sizes a layout needs for
 * the pair. The text's font is set once in the constructor, and measuring, eliding and painting
 * all read it back through font(). drawnText() cuts the text to the current width, and
 * paintEvent() places the chevron after what is left of it.
 */
#include "Screens/ModelPicker/ModelMenuButton.h"

#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vosk {

namespace {

const QString chevron = QStringLiteral("chevron.down");

} // namespace

ModelMenuButton::ModelMenuButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFont(nameFont());
}

QFont ModelMenuButton::nameFont() const
{
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::Medium);
    return font;
}

QFont ModelMenuButton::chevronFont() const
{
    QFont font = TextStyles::font(TextStyle::Caption);
    font.setWeight(QFont::DemiBold);
    return font;
}

int ModelMenuButton::chevronSide() const
{
    // The side follows the chevron font's capitals: a cap height of 9 gives 12.6, rounded to 13.
    return int(std::round(QFontMetrics(chevronFont()).capHeight() * 1.4));
}

// Whole pixels that hold the text: a width rounded down would cut a name that fits.
int ModelMenuButton::textWidth(const QString& shown) const
{
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(shown)));
}

QSize ModelMenuButton::sizeHint() const
{
    return {textWidth(text()) + spacing + chevronSide(), height};
}

QSize ModelMenuButton::minimumSizeHint() const
{
    // Room for the ellipsis and the chevron, the least the button can shrink to and still show
    // that a name was cut.
    return {textWidth(QStringLiteral("…")) + spacing + chevronSide(), height};
}

QString ModelMenuButton::drawnText() const
{
    // With a width of 100 and a chevron of 13, the text gets 100 - 4 - 13 = 83; a very narrow
    // button gets 0, not a negative width.
    const int room = std::max(0, width() - spacing - chevronSide());
    return QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, room);
}

void ModelMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An enabled button takes the Active group, so its colour does not change when the window
    // loses focus.
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    painter.setOpacity(isDown() ? 0.6 : 1.0);
    painter.setFont(font());
    painter.setPen(colour);
    const QString shown = drawnText();
    const int shownWidth = textWidth(shown);
    // The height here is the class's constant of 32, which hides QWidget::height().
    const QRect textRect(0, 0, shownWidth, height);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);

    const int side = chevronSide();
    const QRect glyph(shownWidth + spacing, (height - side) / 2, side, side);
    painter.drawPixmap(glyph, SystemSymbols::icon(chevron, colour).pixmap(glyph.size(), devicePixelRatioF()));

    if (hasFocus()) {
        // Back to full opacity, so the focus ring does not fade while the button is pressed.
        painter.setOpacity(1);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 2.5, -0.5, -2.5), 6, 6);
    }
}

} // namespace vosk
