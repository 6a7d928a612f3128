#pragma once

#include <QVariantAnimation>

#include <chrono>

namespace vosk {

// A value that moves like a damped spring which settles in the given time:
// a damping ratio of 1 arrives without overshoot, below 1 it swings past the
// end a little first. The spring is the one whose swing has died down to a
// thousandth when the time is up, and the animation ends exactly on the end
// value. Driven by Qt's animation clock like any other animation.
class TimedSpring final : public QVariantAnimation {
    Q_OBJECT

public:
    TimedSpring(std::chrono::milliseconds duration, double dampingRatio, QObject* parent = nullptr);

    double dampingRatio() const { return m_dampingRatio; }
    // The period of the undamped spring that settles in the duration, in s.
    double response() const { return m_response; }

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    double m_dampingRatio;
    double m_response;
};

} // namespace vosk
