/*
 * Moves the drink's surface one frame at a time. A step first eases the level and lean towards
 * their targets, then advances the boil, and only then drives the three wave modes, because their
 * depth and force depend on the new level, surge and boil age. Kicks add to the mode rates between
 * steps, and the next step turns those rates into motion.
 */
#include "Core/NoltDrink/NoltSlosh.h"

#include "Core/NoltDrink/NoltNumbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vosk {
namespace {

using NoltNumbers::finiteOr;
using NoltNumbers::smoothstep;

constexpr double minimumStep = 1.0 / 240;
constexpr double maximumStep = 0.05;
constexpr double leanLimit = 0.55;
constexpr double surgeRise = 0.085;
constexpr double frothFadeTime = 1.9;

} // namespace

double NoltSlosh::gravityInPoints() const
{
    return bottleSize.dy * 9.81 / 0.15;
}

void NoltSlosh::step(bool snap, double dt, double target, NoltVector gravity, double push)
{
    // The lower bound also covers zero and negative times, so the division by dt below is defined.
    dt = std::clamp(finiteOr(dt, minimumStep), minimumStep, maximumStep);
    elapsed = std::fmod(elapsed + dt, 1000.0);

    const double aim = std::clamp(finiteOr(target, 0), 0.0, 1.0);
    const double before = level;
    // The power makes the easing independent of frame rate: without snap, 12% of the gap is left
    // after one second, however many frames that took.
    double after = before + (aim - before) * (1 - std::pow(snap ? 4e-13 : 0.12, dt));
    if (std::abs(aim - after) < 0.0005)
        after = aim;
    level = after;
    const double fillRate = (after - before) / dt;

    const double gx = finiteOr(gravity.dx, 0);
    const double gy = finiteOr(gravity.dy, -1);
    // The floor of 0.15 keeps the ratio finite when the bottle lies flat and gy nears zero.
    const double leanAim = std::clamp(gx / std::max(std::abs(gy), 0.15), -leanLimit, leanLimit);
    lean += (leanAim - lean) * (1 - std::pow(0.0003, dt));

    advanceBoil(dt);

    const double height = bottleSize.dy;
    const double bottleWidth = bottleSize.dx;
    const double g = gravityInPoints();
    const double depth = height * std::max(level + surgeRise * surge, 0.04);
    const double cap = std::min(0.042 * height, 0.42 * depth);
    const double fillForce = fillRate * height * 6.5;
    const double pushForce = finiteOr(push, 0) * g * 0.26;
    for (int index = 0; index < 3; ++index) {
        const double n = index + 1;
        const double k = n * std::numbers::pi / bottleWidth;
        const double omega = 0.95 * std::sqrt(g * k * std::tanh(k * depth));
        double force = fillForce / n;
        // The second mode is symmetric about the middle, so a sideways push does not drive it.
        if (index != 1)
            force += pushForce / (n * n);
        if (boilAge)
            force += g * std::sin(2.1 * n + *boilAge * (7 * n + 11)) * 0.055 / n;
        rates[index] += dt * (force - 2 * (0.38 * n) * omega * rates[index] - omega * omega * amounts[index]);
        // Uses the rate just updated, not the old one; this order keeps the oscillation from
        // gaining energy as plain Euler steps would.
        amounts[index] += dt * rates[index];
        // Shallow liquid gets a lower cap: at height 300, a depth of 12 allows 5.04 points, while
        // depths from 30 up allow 12.6.
        if (std::abs(amounts[index]) > cap) {
            amounts[index] = std::copysign(cap, amounts[index]);
            rates[index] *= 0.4;
        }
    }
}

void NoltSlosh::advanceBoil(double dt)
{
    if (!boilAge) {
        surge = 0;
        dome = 0;
        froth = std::max(froth - dt / frothFadeTime, 0.0);
        return;
    }
    const double age = *boilAge + dt;
    boilAge = age;
    double peak = 0;
    if (age < 0.55) {
        const double rise = 1 - std::pow(1 - age / 0.55, 2.4);
        dome = surge = rise;
        peak = std::min(1.1 * rise, 1.0);
    } else if (age < 0.97) {
        // Two and a half wobbles that start and end at 1, so the dome joins the phases on either
        // side without a jump.
        dome = 1 + 0.06 * std::sin((age - 0.55) / 0.42 * 5 * std::numbers::pi);
        surge = 1;
        peak = 1;
    } else if (age < 2.52) {
        const double settled = (age - 0.97) / 1.55;
        dome = std::max(1 - std::pow(settled, 0.72), 0.0);
        surge = 1 - smoothstep(settled);
        peak = std::min(1.1 * std::max(dome, surge), 1.0);
    } else {
        dome = 0;
        surge = 0;
        boilAge.reset();
    }
    // Froth rises at once to the peak but falls only by the linear fade, which takes 1.9 s from
    // full.
    froth = std::max(froth, peak);
    if (age > 0.97)
        froth = std::max(froth - dt / frothFadeTime, 0.0);
}

bool NoltSlosh::isCalm() const
{
    const double height = bottleSize.dy;
    for (int index = 0; index < 3; ++index) {
        // Written as negated comparisons so that a NaN counts as not calm.
        if (!(std::abs(rates[index]) < 0.004 * height) || !(std::abs(amounts[index]) < 0.0012 * height))
            return false;
    }
    return true;
}

void NoltSlosh::kick(double strength)
{
    const double a = gravityInPoints() * finiteOr(strength, 0);
    rates[0] += 0.006 * a;
    rates[1] -= 0.003 * a;
    rates[2] += 0.002 * a;
}

void NoltSlosh::kick(double position, double magnitude)
{
    const double p = finiteOr(position, 0.5);
    const double k = finiteOr(magnitude, 0);
    // Each mode is pushed by its own cosine at that place: a hit at 0.5 moves only the second
    // mode, one at 0 moves all three.
    rates[0] -= std::cos(std::numbers::pi * p) * k;
    rates[1] -= 0.5 * std::cos(2 * std::numbers::pi * p) * k;
    rates[2] -= std::cos(3 * std::numbers::pi * p) * k / 3;
}

void NoltSlosh::clear()
{
    level = 0;
    amounts = {};
    rates = {};
    lean = 0;
    froth = 0;
    surge = 0;
    // With no boil age, the next step also zeroes the dome.
    boilAge.reset();
}

} // namespace vosk
