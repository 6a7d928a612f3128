#include "Screens/Browser/AgentGlowPainter.h"

#include "Views/Animation/Motion.h"
#include "Views/Style/ContinuousRoundedRect.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace vosk::AgentGlowPainter {
namespace {

constexpr double reduction = 4;

// Three passes of a box of this radius spread about as far as a blur of
// twice the radius.
double boxRadius(const AgentGlowPulse& pulse)
{
    return pulse.blurRadius / 2;
}

} // namespace

double reach(const AgentGlowPulse& pulse)
{
    return pulse.outset + 3 * boxRadius(pulse);
}

void paint(QPainter& painter, const QRectF& shell, double cornerRadius, const QColor& color,
           const AgentGlowPulse& pulse, double visibility)
{
    if (visibility <= 0 || shell.isEmpty())
        return;
    const QRectF area = shell.adjusted(-reach(pulse), -reach(pulse), reach(pulse), reach(pulse));
    QImage small(QSize(int(std::ceil(area.width() / reduction)), int(std::ceil(area.height() / reduction))),
                 QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter shape(&small);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.scale(1 / reduction, 1 / reduction);
        shape.translate(-area.topLeft());
        const QRectF grown = shell.adjusted(-pulse.outset, -pulse.outset, pulse.outset, pulse.outset);
        shape.fillPath(ContinuousRoundedRect::path(grown, cornerRadius), color);
    }
    const QImage blurred = Motion::boxBlurred(small, int(std::lround(boxRadius(pulse) / reduction)));
    painter.save();
    painter.setOpacity(painter.opacity() * pulse.opacity * visibility);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, blurred.isNull() ? small : blurred);
    painter.restore();
}

} // namespace vosk::AgentGlowPainter
