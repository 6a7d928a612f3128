/*
 * Draws an arc whose start angle is the current value of an endlessly looping animation; each new
 * value asks for a repaint. The colour is looked up at every paint, so it follows the enclosing
 * button's look without being told of changes.
 */
#include "Controls/ProminentButtonSpinner.h"

#include "Controls/ProminentButton.h"
#include "Home/ColorScheme.h"
#include "Home/NoltTint.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vosk {
namespace {

constexpr int side = 18;
constexpr int turnMilliseconds = 1000;
constexpr int arcSpanDegrees = 270;

} // namespace

ProminentButtonSpinner::ProminentButtonSpinner(QWidget* parent)
    : QWidget(parent)
    , m_turning(new QVariantAnimation(this))
{
    // Clicks pass through to the widget beneath, so the spinner does not block the button it sits
    // in.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turning->setStartValue(0.0);
    m_turning->setEndValue(360.0);
    m_turning->setDuration(turnMilliseconds);
    m_turning->setLoopCount(-1);
    connect(m_turning, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_turning->start();
}

QColor ProminentButtonSpinner::color() const
{
    // A set colour wins, then the nearest prominent button up the parent chain, then the flavour's
    // own label colour.
    if (m_color)
        return *m_color;
    for (const QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (const auto* button = qobject_cast<const ProminentButton*>(ancestor))
            return button->look().label;
    }
    return NoltFlavors::accentForeground(colorSchemeOf(palette()), NoltTint::shared().flavor());
}

void ProminentButtonSpinner::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

QSize ProminentButtonSpinner::sizeHint() const
{
    return {side, side};
}

void ProminentButtonSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the hinted size of 18 the circle is 15 wide, leaving 1.5 around it for the outer half of
    // the 2-wide pen.
    const double extent = std::min(width(), height()) - 3.0;
    const QRectF circle(QPointF((width() - extent) / 2, (height() - extent) / 2), QSizeF(extent, extent));
    painter.setPen(QPen(color(), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise when positive. The minus
    // sign turns the arc clockwise: 90 degrees gives -1440.
    const int start = -static_cast<int>(m_turning->currentValue().toDouble() * 16);
    painter.drawArc(circle, start, arcSpanDegrees * 16);
}

} // namespace vosk
