#pragma once

#include <QVariant>

// How the springs move the values they animate.
namespace vosk::SpringValues {

// The value the given amount of the way from one value to the other (0 is
// `from`, 1 is `to`; a spring's overshoot goes beyond 1). Rectangles move
// their corners, points their coordinates, colours their channels (held
// inside their range); anything else is read as a number.
QVariant mixed(const QVariant& from, const QVariant& to, double amount);

} // namespace vosk::SpringValues
