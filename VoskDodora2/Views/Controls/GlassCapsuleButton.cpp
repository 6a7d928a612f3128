/*
 * Paints the whole button itself, in order: glass capsule, focus ring, title.
 */
#include "Views/Controls/GlassCapsuleButton.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vosk {

GlassCapsuleButton::GlassCapsuleButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // The button takes focus from the Tab key but not from a click.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize GlassCapsuleButton::sizeHint() const
{
    // A title 80 wide asks for 100 by 40; the expanding policy lets a layout stretch the width,
    // not the height.
    return {fontMetrics().horizontalAdvance(text()) + 2 * paddingX, buttonHeight};
}

void GlassCapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    GlassPanel::paint(painter, GlassPanel::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)),
        colorSchemeOf(palette()), isDown());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The pen is 2 wide and centred on its path, so an inset of 1 keeps the ring inside the
        // widget.
        painter.drawPath(GlassPanel::capsule(QRectF(rect()).adjusted(1, 1, -1, -1)));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(paddingX, 0, -paddingX, 0), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace vosk
