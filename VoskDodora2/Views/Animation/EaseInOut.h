#pragma once

#include <QEasingCurve>

namespace vosk {

// The standard ease-in-out timing curve, a cubic Bézier through (0.42, 0)
// and (0.58, 1): slow at both ends, as the desktop's own fades move.
QEasingCurve easeInOutCurve();

// The standard ease-in curve, through (0.42, 0) and (1, 1): slow at the start.
QEasingCurve easeInCurve();

// The standard ease-out curve, through (0, 0) and (0.58, 1): slow at the end.
QEasingCurve easeOutCurve();

} // namespace vosk
