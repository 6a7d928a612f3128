/*
 * Draws a moving band of light whose place depends on nothing but a date and the area's size. Each
 * ticker frame stores its date and asks for a repaint, which goes through phase() and band() to
 * paintBand(). bandImage() ends in the same step, so a band kept as an image has the same
 * gradient.
 */
#include "Screens/Transcript/AgentShine.h"

#include "Views/Decorations/LayerImage.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace vosk {

using duzudevi::Date;

AgentShine::AgentShine(const QColor& tint, QWidget* parent) : AgentShine(tint, FrameTicker::shared(), parent) { }

AgentShine::AgentShine(const QColor& tint, FrameTicker& ticker, QWidget* parent)
    : QWidget(parent), m_tint(tint), m_date(ticker.now())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames = ticker.subscribe(this, [this](Date date) {
        m_date = date;
        update();
    });
}

void AgentShine::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

double AgentShine::phase(Date date)
{
    // 4.5 seconds make 2.5 cycles and a phase of 0.5. Rounding down, not towards zero, keeps the
    // phase from going negative for dates before the reference.
    const double cycles = date.secondsSinceReference() / period;
    return cycles - std::floor(cycles);
}

QRectF AgentShine::band(QSizeF area, Date date)
{
    const double width = bandShare * area.width();
    // In an area 100 wide the band is 45 wide and x runs from -45 to 100; phase 0.5 gives 27.5,
    // which centres it.
    const double x = phase(date) * (area.width() + width) - width;
    return {x, 0, width, area.height()};
}

void AgentShine::paint(QPainter& painter, QSizeF area, Date date, const QColor& tint)
{
    paintBand(painter, band(area, date), tint);
}

QImage AgentShine::bandImage(QSizeF area, const QColor& tint, qreal ratio)
{
    const QSizeF size(bandShare * area.width(), area.height());
    if (size.isEmpty())
        return {};
    QImage image;
    LayerImage::reset(image, QSizeF(std::ceil(size.width()), std::ceil(size.height())).toSize(), ratio);
    {
        QPainter painter(&image);
        paintBand(painter, QRectF(QPointF(0, 0), size), tint);
    }
    return image;
}

void AgentShine::paintBand(QPainter& painter, const QRectF& rect, const QColor& tint)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    QLinearGradient light(rect.topLeft(), rect.topRight());
    QColor clear = tint;
    clear.setAlphaF(0);
    QColor peak = tint;
    // The peak scales the tint's own alpha: a tint at 0.5 peaks at 0.2.
    peak.setAlphaF(tint.alphaF() * peakOpacity);
    light.setColorAt(0, clear);
    light.setColorAt(0.5, peak);
    light.setColorAt(1, clear);
    painter.fillRect(rect, light);
}

void AgentShine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, size(), m_date, m_tint);
}

} // namespace vosk
