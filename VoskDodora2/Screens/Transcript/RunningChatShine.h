#pragma once

#include "Views/Animation/FrameTicker.h"
#include "Views/Decorations/ShapeMaskedLayer.h"
#include "Foundation/Date.h"

#include <QColor>
#include <QPainterPath>
#include <QWidget>

namespace vosk {

// The moving light over a running chat's row, clipped to the shape the row
// gives (in the shine's own coordinates). With reduced motion it is a still
// fill of the tint at 12 %. Taps reach the row beneath. A frame repaints only
// where the band was and is, through the shape's kept coverage.
class RunningChatShine final : public QWidget {
    Q_OBJECT

public:
    static constexpr double stillOpacity = 0.12;

    RunningChatShine(const QColor& tint, const QPainterPath& shape, QWidget* parent = nullptr);
    RunningChatShine(const QColor& tint, const QPainterPath& shape, FrameTicker& ticker, QWidget* parent = nullptr);

    void setShape(const QPainterPath& shape);
    duzudevi::Date frameDate() const { return m_date; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followReducedMotion(bool isOn);
    void showFrame(duzudevi::Date date);
    // The whole pixels the band covers at the frame's date.
    QRect bandPixels() const;
    // The band's light, made again when the size or pixel ratio changed.
    const QImage& bandImage(qreal ratio);

    FrameTicker& m_ticker;
    QColor m_tint;
    ShapeMaskedLayer m_light;
    QImage m_bandImage;
    QSize m_bandImageArea;
    duzudevi::Date m_date;
    FrameTicker::Subscription m_frames;
};

} // namespace vosk
