#pragma once

namespace vosk {

// The short haptic pattern a boiling bottle plays with its boil. It plays
// only on hardware with a haptic engine; this computer has none, so, as on
// any machine without one, playing does nothing. Main thread.
class NoltBoilHaptics {
public:
    void play();
};

} // namespace vosk
