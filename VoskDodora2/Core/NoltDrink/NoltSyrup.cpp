/*
 * Computes the whole syrup picture afresh from a time and a surface height, keeping no state
 * between calls. Each table entry yields one ribbon pair, and also a streak while its syrup is
 * still visible above the surface.
 */
#include "Core/NoltDrink/NoltSyrup.h"

#include "Core/NoltDrink/NoltNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vosk {
namespace {

using NoltNumbers::smoothstep;

struct StreakStart {
    double angle;
    double delay;
    double speed;
};

constexpr std::array<StreakStart, NoltSyrup::streakCount> starts{{
    {-0.95, 0, 1.0},
    {-0.32, 0.16, 0.9},
    {0.28, 0.07, 1.08},
    {0.88, 0.24, 0.95},
    {2.25, 0.11, 0.97},
    {3.05, 0.3, 1.04},
    {3.85, 0.2, 0.92},
}};

constexpr double rim = 0.03;

double travel(double speed, double time)
{
    // The reach in at() is this quadratic solved for time, so the two must change together: speed
    // 1 covers 0.7 in 1 s, and a room of 0.7 gives a reach of 1 s.
    return speed * (0.28 * time + 0.42 * time * time);
}

} // namespace

NoltSyrup NoltSyrup::at(double time, double surface)
{
    NoltSyrup syrup;
    syrup.ribbons.reserve(2 * streakCount);
    for (const StreakStart& start : starts) {
        syrup.ribbons.push_back(float(start.angle));
        const double running = time - start.delay;
        if (running <= 0) {
            // A streak not yet started still fills its pair, keeping the ribbons at two floats a
            // streak.
            syrup.ribbons.push_back(0);
            continue;
        }
        // The upper end leaves the rim one second after the lower end; once it reaches the surface
        // the streak is dropped.
        const double top = running > 1 ? rim + travel(start.speed, running - 1) : rim;
        const double lower = rim + travel(start.speed, running);
        const double room = surface - rim;
        if (top < surface) {
            const double fallen = std::clamp((top - rim) / std::max(room, 0.001), 0.0, 1.0);
            syrup.streaks.push_back({start.angle, top, std::min(surface, lower), 0.013 * (1 - 0.45 * fallen), lower < surface});
        }
        // When the lower end meets the surface.
        const double reach = (std::sqrt(std::max(room, 0.0) / start.speed * 1.68 + 0.0784) - 0.28) / 0.84;
        const double mixing = running - reach;
        syrup.ribbons.push_back(mixing > 0 ? float(0.97 * (1 - std::exp(-mixing / 0.8))) : 0.0f);
    }
    syrup.turn = time > 1.6 ? 1.8 * (1 - std::exp(-(time - 1.6) / 1.8)) : 0;
    syrup.mix = smoothstep(std::clamp((time - 1.8) / 4.7, 0.0, 1.0));
    return syrup;
}

} // namespace vosk
