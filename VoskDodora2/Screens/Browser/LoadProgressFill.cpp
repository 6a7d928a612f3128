/*
 * Animates two values, the fill's width share and its opacity, and paints from whatever they are
 * at that moment. setState picks the targets, animate starts or redirects each spring, and each
 * step stores its value before it emits changed, so a repaint on that signal reads the new state.
 */
#include "Screens/Browser/LoadProgressFill.h"

#include "Core/Browser/BrowserAddressBarRules.h"

#include <QLinearGradient>
#include <QPainter>

namespace vosk {

namespace {

// The app's interface spring.
constexpr double springResponse = 0.38;
constexpr double springDamping = 0.86;
// The soft trailing edge, and how much of it lies before the bar's start.
constexpr double softEdge = 40;
constexpr double fillAlpha = 0.4;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

LoadProgressFill::LoadProgressFill(QObject* parent)
    : QObject(parent)
    , m_fractionAnimation(springResponse, springDamping)
    , m_opacityAnimation(springResponse, springDamping)
{
    connect(&m_fractionAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fraction = value.toDouble();
        emit changed();
    });
    connect(&m_opacityAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toDouble();
        emit changed();
    });
}

void LoadProgressFill::setState(double progress, bool isLoading)
{
    animate(m_fractionAnimation, m_fraction, BrowserAddressBarRules::fillFraction(progress, isLoading));
    animate(m_opacityAnimation, m_opacity, isLoading ? 1 : 0);
}

void LoadProgressFill::animate(SpringAnimation& animation, double from, double to)
{
    // A spring already on its way to this target is left alone, since repeated progress reports
    // would otherwise restart it. One heading elsewhere is redirected from the value now drawn,
    // even when that equals the new target.
    const bool heading = animation.state() == QAbstractAnimation::Running && animation.endValue().toDouble() == to;
    if (heading || (animation.state() != QAbstractAnimation::Running && from == to))
        return;
    animation.stop();
    animation.setStartValue(from);
    animation.setEndValue(to);
    animation.start();
}

void LoadProgressFill::paint(QPainter& painter, const QRectF& bounds, const QColor& tint) const
{
    if (m_opacity <= 0)
        return;
    // The rectangle starts 40 to the left of the bar. With a width of 300 and a fraction of 0.5 it
    // is 190 wide and ends at 150; at fraction 0 it ends at the bar's left edge.
    const double width = bounds.width() * m_fraction + softEdge;
    const QRectF fill(bounds.left() - softEdge, bounds.top(), width, bounds.height());
    QLinearGradient gradient(fill.topLeft(), fill.topRight());
    gradient.setColorAt(0, withAlpha(tint, fillAlpha));
    gradient.setColorAt(0.7, withAlpha(tint, fillAlpha));
    gradient.setColorAt(1, withAlpha(tint, 0));
    painter.save();
    // A spring may overshoot 1, hence the clamp; multiplying keeps an opacity the caller has set.
    painter.setOpacity(painter.opacity() * std::clamp(m_opacity, 0.0, 1.0));
    painter.fillRect(fill, gradient);
    painter.restore();
}

} // namespace vosk
