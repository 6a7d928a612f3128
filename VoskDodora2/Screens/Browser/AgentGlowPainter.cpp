/*
 * Paints a blurred glow round a shell from small images kept per step of the pulse. paint first
 * settles which shape the images belong to, then asks blurred for the step's image, which is made
 * on first use. Size and blur follow the stepped pulse, while opacity follows the exact one and so
 * changes smoothly.
 */
#include "Screens/Browser/AgentGlowPainter.h"

#include "Views/Animation/Motion.h"
#include "Views/Style/ContinuousRoundedRect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

constexpr double reduction = 4;

// Three passes of a box of this radius spread about as far as a blur of
// twice the radius.
double boxRadius(const AgentGlowPulse& pulse)
{
    return pulse.blurRadius / 2;
}

QRectF glowArea(const QRectF& shell, const AgentGlowPulse& pulse)
{
    const double reach = AgentGlowPainter::reach(pulse);
    return shell.adjusted(-reach, -reach, reach, reach);
}

} // namespace

double AgentGlowPainter::reach(const AgentGlowPulse& pulse)
{
    // Each of the three box passes can carry colour one box radius further: an outset of 6 and a
    // blur radius of 20 reach 6 + 3 * 10 = 36.
    return pulse.outset + 3 * boxRadius(pulse);
}

void AgentGlowPainter::paint(QPainter& painter, const QRectF& shell, double cornerRadius, const QColor& color,
                             const AgentGlowPulse& pulse, double visibility)
{
    if (visibility <= 0 || shell.isEmpty())
        return;
    // The shell's position is left out, so a glow that just moves keeps its images. A new size,
    // corner or colour drops them all.
    const Shape shape{shell.size(), cornerRadius, color.rgba()};
    if (shape != m_shape) {
        m_shape = shape;
        m_blurred.fill(QImage());
    }
    // The clamp keeps the index within the array's 21 images. A pulse of 0.52 gives 10.4, so step
    // 10.
    const int step = int(std::lround(std::clamp(pulse.pulse, 0.0, 1.0) * pulseSteps));
    const AgentGlowPulse stepped = AgentGlowPulse::ofPulse(double(step) / pulseSteps);
    painter.save();
    painter.setOpacity(painter.opacity() * pulse.opacity * visibility);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(glowArea(shell, stepped), blurred(step));
    painter.restore();
}

const QImage& AgentGlowPainter::blurred(int step)
{
    QImage& image = m_blurred[std::size_t(step)];
    if (!image.isNull())
        return image;
    const AgentGlowPulse pulse = AgentGlowPulse::ofPulse(double(step) / pulseSteps);
    const QRectF shell(QPointF(), m_shape.shell);
    const QRectF area = glowArea(shell, pulse);
    QImage small(QSize(int(std::ceil(area.width() / reduction)), int(std::ceil(area.height() / reduction))),
                 QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        // The painter's own scope ends the painting before the image is read for the blur.
        QPainter fill(&small);
        fill.setRenderHint(QPainter::Antialiasing);
        fill.scale(1 / reduction, 1 / reduction);
        fill.translate(-area.topLeft());
        const QRectF grown = shell.adjusted(-pulse.outset, -pulse.outset, pulse.outset, pulse.outset);
        fill.fillPath(ContinuousRoundedRect::path(grown, m_shape.cornerRadius), QColor::fromRgba(m_shape.color));
    }
    const QImage softened = Motion::boxBlurred(small, int(std::lround(boxRadius(pulse) / reduction)));
    image = softened.isNull() ? small : softened;
    return image;
}

} // namespace vosk
