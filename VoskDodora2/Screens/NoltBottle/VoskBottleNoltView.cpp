#include "Screens/NoltBottle/VoskBottleNoltView.h"

#include "Views/Style/ColorScheme.h"
#include "Screens/NoltBottle/VoskBottleShape.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

constexpr double outlineWidth = 1.5;
constexpr double outlineAlpha = 0.45;
constexpr double glassAlpha = 0.12;
constexpr double shadeShare = 0.3;

QColor mixed(const QColor& from, const QColor& to, double fraction)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * fraction),
                            float(from.greenF() + (to.greenF() - from.greenF()) * fraction),
                            float(from.blueF() + (to.blueF() - from.blueF()) * fraction));
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

VoskBottleNoltView::VoskBottleNoltView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VoskBottleNoltView::setLevel(double level)
{
    const double clamped = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
    if (clamped == m_level)
        return;
    m_level = clamped;
    update();
}

void VoskBottleNoltView::setFlavor(NoltFlavor flavor)
{
    if (flavor == m_flavor)
        return;
    m_flavor = flavor;
    update();
}

void VoskBottleNoltView::setDrawnHeight(std::optional<double> drawnHeight)
{
    m_drawnHeight = drawnHeight;
    update();
}

void VoskBottleNoltView::setLineScale(double lineScale)
{
    m_lineScale = lineScale;
    update();
}

QRectF VoskBottleNoltView::bottleRect(QSizeF available) const
{
    if (m_drawnHeight && *m_drawnHeight > 0)
        return QRectF(0, 0, available.height() * widthPerHeight, available.height());
    const double height = std::min(available.height(), available.width() / widthPerHeight);
    const double width = height * widthPerHeight;
    return QRectF((available.width() - width) / 2, (available.height() - height) / 2, width, height);
}

void VoskBottleNoltView::paintEvent(QPaintEvent*)
{
    const QRectF bottle = bottleRect(size());
    if (bottle.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lines are sized for the drawn height and shrink with the bottle.
    const double lineFactor = m_drawnHeight && *m_drawnHeight > 0 ? bottle.height() / *m_drawnHeight : 1.0;
    const QPainterPath outline = VoskBottleShape::path(bottle);
    const NoltLook look = NoltFlavors::look(m_flavor, colorSchemeOf(palette()));
    const QColor ink = palette().color(QPalette::WindowText);

    painter.fillPath(outline, withAlpha(ink, glassAlpha));
    if (m_level > 0) {
        const double surface = bottle.bottom() - m_level * bottle.height();
        QLinearGradient body(0, surface, 0, bottle.bottom());
        body.setColorAt(0, look.tone);
        body.setColorAt(1, mixed(look.tone, look.shade, shadeShare * look.bodyDepth));
        painter.save();
        painter.setClipPath(outline);
        painter.fillRect(QRectF(bottle.left(), surface, bottle.width(), bottle.bottom() - surface), body);
        painter.restore();
    }
    painter.setPen(QPen(withAlpha(ink, outlineAlpha), outlineWidth * m_lineScale * lineFactor));
    painter.drawPath(outline);
}

} // namespace vosk
