#pragma once

#include "Core/NoltDrink/NoltSlosh.h"

#include <cstdint>
#include <vector>

namespace vosk {

class NoltRandom;

// Ice cubes in the drink: up to six cubes that fall in, float at 92 %
// under, knock into each other and the glass and settle square. Point
// masses stepped in fixed 1/120 s steps in the bottle frame; gravity here
// has y pointing down.
struct NoltIce {
    enum class Phase { waiting, inGlass };

    struct Cube {
        double x = 0;
        double y = 0;
        double previousX = 0;
        double previousY = 0;
        double size = 0;
        double angle = 0;
        // Radians per step.
        double spin = 0;
        Phase phase = Phase::waiting;
    };

    struct Drawn {
        NoltVector center;
        double size = 0;
        double angle = 0;
    };

    static constexpr double stepTime = 1.0 / 120;

    std::vector<Cube> cubes;
    bool isResting = false;
    double unspent = 0;
    int quietSteps = 0;

    // The settled ice of a fill level, worked out once per thousandth of
    // the level and then copied.
    static NoltIce layout(double level);
    // `count` cubes placed at random in the glass, not yet settled.
    static NoltIce make(int count, std::uint64_t seed);

    // One fixed step; returns the largest motion of a cube.
    double step(double dt, NoltVector gravity, double push, double level, double lean);
    // Spends a frame's time in fixed steps, at most 0.05 s of it.
    void advance(double frameTime, NoltVector gravity, double push, double level, double lean);
    void kick(double strength);
    // Every cube out of the glass again, waiting to be dropped.
    void reset();
    void dropNext(NoltRandom& random);
    std::vector<Drawn> drawn(double scale) const;
    bool isFinite() const;
    // Some element still waits to be dropped in.
    bool hasWaiting() const;

private:
    struct Contacts {
        std::vector<char> touching;
        std::vector<char> onFloor;
    };
    Contacts solveContacts();
};

} // namespace vosk
