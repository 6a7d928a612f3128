#pragma once

#include "Foundation/Date.h"

// The breathing of a line whose work is in progress: its opacity falls from
// 1 to 0.5 and rises back every 1.6 seconds on a cosine curve, its phase
// taken from the absolute clock so that every pulsing line moves in step.
namespace vosk::InProgressPulse {

constexpr double period = 1.6;

// 1 when inactive.
double opacity(duzudevi::Date date, bool isActive);

} // namespace vosk::InProgressPulse
