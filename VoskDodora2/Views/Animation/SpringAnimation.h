#pragma once

#include <QVariantAnimation>

#include <functional>

namespace vosk {

// A value that moves like a damped spring released towards its end value:
// response is the spring's period without damping, the damping fraction 1
// settles without overshoot and less than 1 overshoots a little. The
// animation lasts until the spring has settled within a thousandth.
class SpringAnimation final : public QVariantAnimation {
    Q_OBJECT

public:
    SpringAnimation(double response, double dampingFraction, QObject* parent = nullptr);

    // How long such a spring takes to settle within a thousandth, in ms.
    static int settlingMilliseconds(double response, double dampingFraction);

    // A started spring from one whole-pixel value to another, owned by owner,
    // handing apply each step rounded to a pixel; it deletes itself when it stops.
    static SpringAnimation* startInPixels(QObject* owner, int from, int to, double response, double dampingFraction,
                                          std::function<void(int)> apply);

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    double m_response;
    double m_dampingFraction;
};

} // namespace vosk
