#pragma once

#include "Views/Style/NoltFlavor.h"

namespace vosk {

class NoltSloshMotion;

// One liquid per flavour shared by the screens that show that flavour's
// bottle, made when first asked for and kept for the run. Main thread.
namespace NoltFlavorMotions {

NoltSloshMotion& motion(NoltFlavor flavor);

} // namespace NoltFlavorMotions

} // namespace vosk
