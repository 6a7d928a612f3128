#pragma once

#include "Core/Browser/SimulatorAnnotationStroke.h"

#include <QSizeF>

#include <optional>

namespace vosk {

// Turns one drag at a time into a stroke. The first change of a drag starts
// a stroke at the finger; later changes add the finger's point unless it is
// hardly away from the last one, so a resting finger adds no points. Points
// are stored as fractions of the room, clamped to it. When the stroke being
// drawn is gone from the strokes (someone cleared them), the next change
// starts a new one.
class AnnotationStrokeRecorder {
public:
    // Squared distance, in fractions of the room, below which (or at which)
    // a point is not added.
    static constexpr double minimumSquaredStep = 0.000006;

    // The strokes after a change of the drag at `point` (room coordinates)
    // in a room of `room`; unchanged while the room has no size.
    QList<SimulatorAnnotationStroke> dragChanged(QList<SimulatorAnnotationStroke> strokes, const QPointF& point,
                                                 const QSizeF& room);
    void dragEnded() { m_currentStrokeID.reset(); }

    const std::optional<QUuid>& currentStrokeID() const { return m_currentStrokeID; }

    // The point as fractions of the room, each clamped to 0...1.
    static QPointF fraction(const QPointF& point, const QSizeF& room);

private:
    std::optional<QUuid> m_currentStrokeID;
};

} // namespace vosk
