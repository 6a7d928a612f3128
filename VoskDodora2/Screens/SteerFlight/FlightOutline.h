#pragma once

#include "Screens/SteerFlight/FlightOverlay.h"

namespace vosk {

// The outline of a bubble that flies with the steering message's text: a
// rounded rectangle stroked thinly in the text colour, without a fill.
class FlightOutline final : public FlightOverlay {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 20;
    static constexpr double borderWidth = 1;
    static constexpr double steerBorderAlpha = 0.3;

    explicit FlightOutline(QWidget* window);

    // How strongly the edge shows (a share of the text colour's opacity).
    double borderAlpha() const { return m_borderAlpha; }
    void setBorderAlpha(double alpha);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_borderAlpha = steerBorderAlpha;
};

} // namespace vosk
