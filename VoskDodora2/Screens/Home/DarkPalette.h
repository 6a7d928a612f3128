#pragma once

#include <QPalette>

namespace vosk {

// The palette of the dark scheme, for screens that are always dark
// whatever the desktop's appearance.
QPalette darkPalette();

} // namespace vosk
