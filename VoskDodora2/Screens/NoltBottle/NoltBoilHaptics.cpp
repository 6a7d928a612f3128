/*
 * Gives play() an empty body: no state and no effect.
 */
#include "Screens/NoltBottle/NoltBoilHaptics.h"

namespace vosk {

void NoltBoilHaptics::play() { }

} // namespace vosk
