#pragma once

#include "Core/NoltDrink/NoltSlosh.h"

#include <cstdint>
#include <vector>

namespace vosk {

class NoltRandom;

// Tapioca pearls in the drink: twenty pearls in two depth layers that fall
// in, splash, sink slowly and pile up. Point masses stepped in fixed
// 1/120 s steps in the bottle frame; gravity here has y pointing down.
struct NoltPearls {
    enum class Phase { waiting, falling, inTea };

    struct Pearl {
        double x = 0;
        double y = 0;
        double previousX = 0;
        double previousY = 0;
        double radius = 0;
        // 0 at the front of the glass to 1 at its back.
        double depth = 0;
        // Pearls touch only pearls of their own layer.
        int layer = 0;
        Phase phase = Phase::waiting;
    };

    struct Splash {
        // 0…1 across the bottle's width.
        double position = 0;
        double strength = 0;
    };

    struct Falling {
        NoltVector center;
        double radius = 0;
        double depth = 0;
    };

    static constexpr double stepTime = 1.0 / 120;

    std::vector<Pearl> pearls;
    bool isResting = false;
    double unspent = 0;
    int quietSteps = 0;

    // The settled pearls of a fill level, worked out once per thousandth of
    // the level and then copied.
    static NoltPearls layout(double level);
    static NoltPearls make(int count, std::uint64_t seed);
    // Steps until the pearls lie still, without a frame budget.
    void settle(double level);

    // Spends a frame's time in fixed steps, at most 0.05 s of it; returns
    // the splashes of pearls that reached the tea.
    std::vector<Splash> step(double frameTime, NoltVector gravity, double push, double level, double lean);
    void kick(double strength);
    void reset();
    void dropNext(NoltRandom& random);
    // Four floats a pearl: x and y scaled, the scaled radius of a pearl in
    // the tea (else 0), its depth.
    std::vector<float> instanceData(double scale) const;
    std::vector<Falling> falling(double scale) const;
    bool isFinite() const;
    // Some element still waits to be dropped in.
    bool hasWaiting() const;

private:
    // One fixed step; returns the largest motion of a pearl.
    double stepOnce(NoltVector gravity, double push, double level, double lean, std::vector<Splash>& splashes);
    void solveContacts(double surface, double lean);
};

} // namespace vosk
