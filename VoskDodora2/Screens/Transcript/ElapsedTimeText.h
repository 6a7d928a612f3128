#pragma once

#include <QString>

namespace vosk {

// How long the agent worked: "1:05" under an hour, "1:02:05" from one hour
// on (hours unbounded). Whole seconds, rounded down; negative or not finite
// counts as none.
QString elapsedTimeText(double seconds);

} // namespace vosk
