/*
 * Paints a corner-to-corner gradient and lays a radial glow over it. Both are worked out from the
 * current size at each paint, so no cached picture has to be renewed after a resize.
 */
#include "Screens/Welcome/WaveBackground.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace vosk {

WaveBackground::WaveBackground(NoltWavePalette palette, QWidget* parent)
    : QWidget(parent)
    , m_palette(std::move(palette))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt no longer clears the background first, so paintEvent() must cover the whole rectangle;
    // the black brush does so for a palette without colours.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPointF WaveBackground::glowCentre(QSizeF area)
{
    return {0.12 * area.width(), 0.06 * area.height()};
}

double WaveBackground::glowRadius(QSizeF area)
{
    return 0.72 * std::max(area.width(), area.height());
}

void WaveBackground::paintEvent(QPaintEvent*)
{
    const QSizeF area = size();
    QPainter painter(this);

    QLinearGradient diagonal(QPointF(0, 0), QPointF(area.width(), area.height()));
    const qsizetype stops = m_palette.background.size();
    // Three colours land at 0, 0.5 and 1. A single one goes to 0, which avoids dividing zero by
    // zero.
    for (qsizetype index = 0; index < stops; ++index)
        diagonal.setColorAt(stops > 1 ? double(index) / double(stops - 1) : 0.0, m_palette.background.at(index));
    painter.fillRect(rect(), stops > 0 ? QBrush(diagonal) : QBrush(Qt::black));

    QRadialGradient glow(glowCentre(area), glowRadius(area));
    glow.setColorAt(0, m_palette.topGlow);
    glow.setColorAt(1, QColor(Qt::transparent));
    painter.fillRect(rect(), glow);
}

} // namespace vosk
