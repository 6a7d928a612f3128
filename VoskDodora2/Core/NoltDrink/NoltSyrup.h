#pragma once

#include <vector>

namespace vosk {

// Syrup running down the inside of the glass: seven streaks whose shape is
// a pure function of the time since the syrup started and of the surface
// height they run down to.
struct NoltSyrup {
    struct Streak {
        // Around the glass; its side-to-side place is the centre plus the
        // half-width times the sine of it.
        double angle = 0;
        double top = 0;
        double end = 0;
        double width = 0;
        // The lower end has not yet reached the surface.
        bool isRunning = false;
        bool operator==(const Streak&) const = default;
    };

    static constexpr int streakCount = 7;

    std::vector<Streak> streaks;
    // Two a streak in table order: its angle, then how far its syrup has
    // mixed into the drink (0…0.97).
    std::vector<float> ribbons;
    double turn = 0;
    double mix = 0;

    // The syrup `time` seconds after it started, for the surface at the
    // normalised height `surface`.
    static NoltSyrup at(double time, double surface);
};

} // namespace vosk
