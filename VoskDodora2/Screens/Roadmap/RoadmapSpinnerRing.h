#pragma once

#include "Foundation/Date.h"
#include "Views/Animation/FrameTicker.h"

#include <QWidget>

namespace vosk {

// The roadmap's "working" sign: an orange arc over a little more than a
// quarter of a circle, turning clockwise at a constant speed. Its angle is
// a pure function of the ticker's time since the ring was made, so a
// dropped frame never shifts it; a hidden ring takes no frames.
class RoadmapSpinnerRing final : public QWidget {
    Q_OBJECT

public:
    static constexpr double lineWidth = 2.5;
    // The share of the outline the arc covers.
    static constexpr double trim = 0.28;
    static constexpr double degreesPerSecond = 300;

    explicit RoadmapSpinnerRing(QWidget* parent = nullptr);
    RoadmapSpinnerRing(FrameTicker& ticker, QWidget* parent = nullptr);

    // Where the arc begins, in degrees clockwise from three o'clock, that
    // long after the ring was made: at twelve o'clock (-90) at first.
    static double angleDegrees(double elapsedSeconds);

    duzudevi::Date start() const { return m_start; }
    // The arc's beginning at the date of the last frame drawn.
    double angleDegrees() const { return angleDegrees(m_date.secondsSince(m_start)); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const duzudevi::Date m_start;
    duzudevi::Date m_date;
    FrameTicker::Subscription m_frames;
};

} // namespace vosk
