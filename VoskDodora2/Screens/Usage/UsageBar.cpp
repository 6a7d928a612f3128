/*
 * Draws a track and, over it, a fill whose length and colour come from two separate shares. The
 * length is limited to 0…1 at construction, while the colour share is passed on as given.
 */
#include "Screens/Usage/UsageBar.h"

#include "Views/Style/HierarchicalColor.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Usage/UsageTexts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {

// NaN is caught before the clamp, whose comparisons would let it through.
UsageBar::UsageBar(double value, double alarmShare, QWidget* parent)
    : QWidget(parent)
    , m_value(std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0))
    , m_alarmShare(alarmShare)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
}

bool UsageBar::isAlarming() const
{
    return UsageTexts::isAlarming(m_alarmShare);
}

QColor UsageBar::tint() const
{
    return standardColor(isAlarming() ? StandardColor::red : StandardColor::secondary, palette());
}

QSize UsageBar::sizeHint() const
{
    return {100, barHeight};
}

void UsageBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(rect());
    const double radius = track.height() / 2;
    painter.setBrush(HierarchicalColor::quaternary(palette()));
    painter.drawRoundedRect(track, radius, radius);
    if (m_value <= 0)
        return;
    QRectF fill = track;
    // Never narrower than the bar is high, so the rounded ends keep their shape: on a track 100
    // wide, 0.02 fills 6 rather than 2.
    fill.setWidth(std::max(track.height(), track.width() * m_value));
    painter.setBrush(tint());
    painter.drawRoundedRect(fill, radius, radius);
}

} // namespace vosk
