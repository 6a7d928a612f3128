#pragma once

#include <QPointF>

#include <optional>

namespace vosk {

// One two-finger sideways scroll turns the dish by one flavour: once the
// scroll has moved 30 points, more sideways than up or down. Leftward turns
// forward (+1). Later movement of the same scroll turns nothing.
class DishSwipe {
public:
    static constexpr double distance = 30;

    // A new scroll gesture begins.
    void begin();
    // The scroll moved by `delta` points; the turn it makes, if any.
    std::optional<int> move(QPointF delta);

private:
    QPointF m_translation;
    bool m_hasTurned = false;
};

} // namespace vosk
