#pragma once

#include <QPointF>

#include <deque>

namespace vosk {

// A mouse drag's speed at its last moves and where a fling of it would
// come to rest, as a scroll view coasts: the desktop's stand-in for a touch
// gesture's predicted end. Locations in any one coordinate space.
class DragFling final {
public:
    // A fling coasts as a scroll view's does: v·d/(1 − d)/1000 at d = 0.998 per ms.
    static constexpr double coastSeconds = 0.998 / (1 - 0.998) / 1000;

    void clear() { m_movements.clear(); }
    // A location the drag passed, at the input event's time stamp.
    void remember(QPointF location, quint64 milliseconds);
    // Points per second over the last moves; none before two moves.
    QPointF velocity() const;
    // How much farther a fling coasts from here.
    QPointF coast() const { return velocity() * coastSeconds; }

private:
    struct Movement {
        QPointF location;
        quint64 milliseconds;
    };

    std::deque<Movement> m_movements;
};

} // namespace vosk
