/*
 * Grows a list of strokes from the points of a drag. dragChanged returns the changed list, so the
 * caller has to keep it and pass it in again; between calls only the current stroke's id is
 * remembered.
 */
#include "Core/Workspace/AnnotationStrokeRecorder.h"

#include <algorithm>

namespace vosk {
namespace {

double squaredDistance(const QPointF& a, const QPointF& b)
{
    const QPointF step = a - b;
    return step.x() * step.x() + step.y() * step.y();
}

} // namespace

QPointF AnnotationStrokeRecorder::fraction(const QPointF& point, const QSizeF& room)
{
    // Needs a room with a size, which dragChanged checks first. The point (50, 300) in a 200 by
    // 200 room gives (0.25, 1).
    return {std::clamp(point.x() / room.width(), 0.0, 1.0), std::clamp(point.y() / room.height(), 0.0, 1.0)};
}

QList<SimulatorAnnotationStroke> AnnotationStrokeRecorder::dragChanged(QList<SimulatorAnnotationStroke> strokes,
                                                                      const QPointF& point, const QSizeF& room)
{
    if (room.width() <= 0 || room.height() <= 0)
        return strokes;
    const QPointF stored = fraction(point, room);
    const auto current = std::find_if(strokes.begin(), strokes.end(), [this](const SimulatorAnnotationStroke& stroke) {
        return m_currentStrokeID && stroke.id == *m_currentStrokeID;
    });
    if (current == strokes.end()) {
        SimulatorAnnotationStroke stroke{QUuid::createUuid(), {stored}};
        m_currentStrokeID = stroke.id;
        strokes.append(std::move(stroke));
        return strokes;
    }
    // In a room 400 wide, a sideways step of 1 is 0.0025, squared 0.00000625, and is just enough
    // to be added.
    if (current->points.isEmpty() || squaredDistance(stored, current->points.last()) > minimumSquaredStep)
        current->points.append(stored);
    return strokes;
}

} // namespace vosk
