/*
 * Paints a text button as a capsule with its title on top, and a ring around it when it has the
 * focus. Colours are worked out from the palette and the shared tint at each paint, so a change of
 * flavour needs no more than a repaint. The size comes from the title and the font alone.
 */
#include "Views/Controls/BorderedCapsuleButton.h"

#include "Views/Style/NoltTint.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vosk {

BorderedCapsuleButton::BorderedCapsuleButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, [this] { update(); });
}

QColor BorderedCapsuleButton::titleColor() const
{
    QColor color = NoltTint::shared().tintColor(palette());
    if (!isEnabled())
        color.setAlphaF(0.4);
    return color;
}

QColor BorderedCapsuleButton::fillColor(bool isPressed) const
{
    QColor fill = palette().color(QPalette::WindowText);
    // The text colour at low opacity stands out on light and dark backgrounds alike; pressing
    // doubles the opacity.
    fill.setAlphaF(isPressed ? 0.2 : 0.1);
    return fill;
}

QSize BorderedCapsuleButton::sizeHint() const
{
    // A title measuring 40 by 16 gives a button of 60 by 24.
    const QSize title = fontMetrics().size(Qt::TextSingleLine, text());
    return {title.width() + 2 * paddingX, title.height() + 2 * paddingY};
}

QSize BorderedCapsuleButton::minimumSizeHint() const
{
    return sizeHint();
}

void BorderedCapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height as radius makes the ends half circles: a button 24 high has a capsule 23
    // high with a radius of 11.5.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(shape, fillColor(isDown()));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawPath(shape);
    }
    // Capsule and focus ring are already drawn, and sizeHint() still measures the text, so hiding
    // the title moves nothing.
    if (m_isTitleHidden)
        return;
    painter.setPen(titleColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void BorderedCapsuleButton::setTitleHidden(bool hidden)
{
    if (m_isTitleHidden == hidden)
        return;
    m_isTitleHidden = hidden;
    update();
}

void BorderedCapsuleButton::changeEvent(QEvent* event)
{
    // The size hint follows the font, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

} // namespace vosk
