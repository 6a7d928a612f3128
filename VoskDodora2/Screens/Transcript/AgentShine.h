#pragma once

#include "Views/Animation/FrameTicker.h"
#include "Foundation/Date.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace vosk {

// A soft band of light in a tint colour that sweeps from left to right
// across the widget once every 1.8 seconds, on the shared frame grid. Its
// phase comes from the absolute clock, so every shine on screen sweeps in
// step. It takes no clicks and never ends by itself: its owner removes it
// when the work stops.
class AgentShine final : public QWidget {
    Q_OBJECT

public:
    static constexpr double period = 1.8;
    static constexpr double bandShare = 0.45;
    static constexpr double peakOpacity = 0.4;

    explicit AgentShine(const QColor& tint, QWidget* parent = nullptr);
    AgentShine(const QColor& tint, FrameTicker& ticker, QWidget* parent = nullptr);

    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);
    duzudevi::Date frameDate() const { return m_date; }

    // The fractional part of the date's seconds over 1.8.
    static double phase(duzudevi::Date date);
    // Where the band lies in an area of that size at the date: 0.45 of the
    // width wide, just left of the area at phase 0, at its right edge at 1.
    static QRectF band(QSizeF area, duzudevi::Date date);
    // Paints the band (clear, tint at 0.4, clear from left to right).
    static void paint(QPainter& painter, QSizeF area, duzudevi::Date date, const QColor& tint);
    // The band of an area of that size alone, its left edge at the image's,
    // at the pixel ratio: for a shine that lays it on at every frame.
    static QImage bandImage(QSizeF area, const QColor& tint, qreal ratio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void paintBand(QPainter& painter, const QRectF& rect, const QColor& tint);

    QColor m_tint;
    duzudevi::Date m_date;
    FrameTicker::Subscription m_frames;
};

} // namespace vosk
