#pragma once

#include "SteerFlight/FlightOverlay.h"

namespace vosk {

// The outline of a bubble that flies with the steering message's text: a
// rounded rectangle stroked thinly in the text colour, without a fill.
class FlightOutline final : public FlightOverlay {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 20;
    static constexpr double borderWidth = 1;
    static constexpr double borderAlpha = 0.3;

    explicit FlightOutline(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vosk
