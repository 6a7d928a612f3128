#pragma once

#include "Views/Style/ColorScheme.h"

#include <QPalette>

class QApplication;

namespace vosk {

// The one palette of every window and sheet: light or dark as the desktop's
// colour scheme is, changed for all of them at once when the desktop's
// changes. (The welcome screen stays dark on its own.)
class AppPalette {
public:
    static QPalette forScheme(ColorScheme scheme);
    // Applies the desktop's scheme now and whenever it changes.
    static void followDesktop(QApplication& application);
};

} // namespace vosk
