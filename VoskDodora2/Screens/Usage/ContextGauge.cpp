/*
 * Paints a fixed-size ring whose arc length, colour and centre text all derive from one optional
 * share set at construction. An absent share counts as 0 for the arc and the colour, but the
 * centre text and accessible name still tell it apart from a measured zero.
 */
#include "Screens/Usage/ContextGauge.h"

#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Usage/UsageTexts.h"

#include <QPainter>

namespace vosk {

ContextGauge::ContextGauge(std::optional<double> share, QWidget* parent)
    : QWidget(parent)
    , m_share(share)
{
    setFixedSize(side, side);
    setAccessibleName(share ? QStringLiteral("Context window %1% full").arg(UsageTexts::wholePercent(*share))
                            : QStringLiteral("Context window not measured yet"));
}

QString ContextGauge::centreText() const
{
    return m_share ? QStringLiteral("%1%").arg(UsageTexts::wholePercent(*m_share)) : QStringLiteral("—");
}

QColor ContextGauge::arcColor() const
{
    return standardColor(UsageTexts::isAlarming(share()) ? StandardColor::red : StandardColor::secondary, palette());
}

void ContextGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on its path, so half its width is inset: the 84 square holds a circle 76
    // across, and the ring is not clipped.
    const QRectF circle = QRectF(rect()).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    painter.setPen(QPen(HierarchicalColor::quaternary(palette()), lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);
    // With nothing used the arc is skipped, so its round caps leave no dot. A share of 0.25 spans
    // 1440 sixteenths, a quarter turn.
    if (share() > 0) {
        painter.setPen(QPen(arcColor(), lineWidth, Qt::SolidLine, Qt::RoundCap));
        // From twelve o'clock, clockwise: Qt counts angles anticlockwise in sixteenths of a degree.
        painter.drawArc(circle, 90 * 16, -int(share() * 360 * 16));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(TextStyles::font(TextStyle::Headline, font()));
    painter.drawText(rect(), Qt::AlignCenter, centreText());
}

} // namespace vosk
