#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// How a place on the stage reads as a place on the simulator's screen.
namespace vosk::LocalSimulatorStageInput {

// How close to a side of the screen, in its points, a touch begins at that edge.
inline constexpr double edgeReach = 6;

// The place as fractions 0 to 1 of the stage from its top left; a place
// outside lands on the nearest side.
QPointF unitPoint(QPointF location, QSizeF stageSize);
// "top", "bottom", "left" or "right" for a touch that begins that close to
// the side (top and bottom before left and right); none away from the
// sides and while the screen's size in points is not known.
std::optional<QString> edgeOf(QPointF unit, QSizeF pointSize);
// The second finger of a pinch: the first mirrored through the centre.
QPointF mirrored(QPointF unit);
// The turn, in degrees clockwise, of the screen's pixels for a rotation the
// service reports; 0 for one it does not know.
int degreesOf(const QString& rotation);

} // namespace vosk::LocalSimulatorStageInput
