#pragma once

#include <array>
#include <optional>

namespace vosk {

// A two-dimensional vector of the simulation: device gravity (in g) or a
// size (in points).
struct NoltVector {
    double dx = 0;
    double dy = 0;
    bool operator==(const NoltVector&) const = default;
};

// The liquid in the mascot bottle: how full it is, how its surface leans,
// three standing-wave modes that slosh after pours and shakes, and the short
// boil in which it surges, domes and froths. A plain value, stepped once per
// frame by its driver. Lengths of the modes are in points.
struct NoltSlosh {
    std::array<double, 3> amounts{};
    std::array<double, 3> rates{};
    double lean = 0;
    double level = 0;
    double surge = 0;
    std::optional<double> boilAge;
    double froth = 0;
    double dome = 0;
    // Running seconds, wrapped at 1000, that the drawing animates with.
    double elapsed = 0;
    NoltVector bottleSize{1, 1};

    // One frame: the level follows the target (almost at once with `snap`),
    // the surface leans with gravity (y up), the modes feel the fill, the
    // sideways push (in g) and the boil. Non-finite numbers count as none.
    void step(bool snap, double dt, double target, NoltVector gravity, double push);
    // The boil's surge, dome and froth for one frame of dt seconds.
    void advanceBoil(double dt);
    bool isCalm() const;
    // A sideways impulse from a shake or tap.
    void kick(double strength);
    // An impulse of `magnitude` points per second at `position` (0…1
    // across the width), as from a falling pearl or syrup streak.
    void kick(double position, double magnitude);
    // Empties the bottle and stills it; the dome, clock and size stay.
    void clear();

    // Gravity in points per second squared: the bottle counts as 15 cm tall.
    double gravityInPoints() const;
};

} // namespace vosk
