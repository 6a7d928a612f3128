#pragma once

#include <QEasingCurve>

namespace vosk {

// The standard ease-in-out timing curve, a cubic Bézier through (0.42, 0)
// and (0.58, 1): slow at both ends, as the desktop's own fades move.
QEasingCurve easeInOutCurve();

} // namespace vosk
