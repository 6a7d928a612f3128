#pragma once

#include "Core/NoltDrink/NoltDrink.h"
#include "Views/Style/NoltFlavor.h"

#include <memory>

namespace vosk {

class NoltSloshMotion;

// One liquid per flavour shared by the screens that show that flavour's
// bottle, made when first asked for and kept for the run. Main thread.
namespace NoltFlavorMotions {

// How the flavour's drink is poured.
NoltPour pourOf(NoltFlavor flavor);
// The flavour's shared motion.
NoltSloshMotion& motion(NoltFlavor flavor);
// A new motion set up for the flavour, kept by the caller.
std::unique_ptr<NoltSloshMotion> makeMotion(NoltFlavor flavor);

} // namespace NoltFlavorMotions

} // namespace vosk
