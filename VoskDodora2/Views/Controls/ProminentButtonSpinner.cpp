/*
 * Draws an endlessly turning arc, taking its angle from an animation and its colour from a fresh
 * lookup at each paint. Since color() asks the nearest prominent ancestor for its current look, a
 * new flavour or enabled state shows at the next frame without a signal of its own.
 */
#include "Views/Controls/ProminentButtonSpinner.h"

#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/SpinnerArc.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/NoltTint.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vosk {
namespace {

constexpr int side = 18;
constexpr int turnMilliseconds = 1000;

} // namespace

ProminentButtonSpinner::ProminentButtonSpinner(QWidget* parent)
    : QWidget(parent)
    , m_turning(new QVariantAnimation(this))
{
    // Clicks on the spinner go to the button beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turning->setStartValue(0.0);
    m_turning->setEndValue(360.0);
    m_turning->setDuration(turnMilliseconds);
    // A loop count of -1 repeats without end; 0 and 360 degrees draw the same arc, so the wrap
    // does not show.
    m_turning->setLoopCount(-1);
    connect(m_turning, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_turning->start();
}

QColor ProminentButtonSpinner::color() const
{
    if (m_color)
        return *m_color;
    // The whole chain is walked, so the spinner may sit in a container within the button.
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
    SpinnerArc::paint(painter, QRectF(rect()), color(), m_turning->currentValue().toDouble());
}

} // namespace vosk
