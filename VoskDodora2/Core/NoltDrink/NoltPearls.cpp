/*
 * Simulates the pearls as discs that wait, fall and then lie in the tea. step() spends frame time
 * in fixed steps and hands back a splash for each pearl that broke the surface, which NoltDrink
 * turns into kicks of the liquid. Each stepOnce() moves the pearls, switches falling ones to the
 * tea as they cross the surface, solves the contacts and measures the movement left. A long enough
 * run of quiet steps with every pearl in the tea means rest. layout() prepares settled pearls for
 * a level and also replaces a state that is no longer finite.
 */
#include "Core/NoltDrink/NoltPearls.h"

#include "Core/NoltDrink/NoltBottleFrame.h"
#include "Core/NoltDrink/NoltRandom.h"
#include "Core/NoltDrink/NoltSeparation.h"

#include "Core/NoltDrink/NoltNumbers.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vosk {
namespace {

using NoltNumbers::finiteOr;

using NoltBottleFrame::centre;
using NoltBottleFrame::glassHalfWidth;

constexpr double pearlQuietMotion = 6e-5;
constexpr int pearlQuietStepsToRest = 40;
// Time beyond this is dropped, so one slow frame can't bring on a long burst of steps.
constexpr double pearlFrameBudget = 0.05;
constexpr double pearlRadius = 0.035411320754716986;

} // namespace

NoltPearls NoltPearls::make(int count, std::uint64_t seed)
{
    const auto random = NoltRandom::seeded(seed);
    NoltPearls made;
    for (int index = 0; index < count; ++index) {
        Pearl pearl;
        pearl.radius = random->uniform(0.86, 1.12) * pearlRadius;
        pearl.y = random->uniform(0.66, 0.93);
        const double half = std::max(glassHalfWidth(pearl.y) - pearl.radius, 0.0);
        pearl.x = centre + random->uniform(-half, half);
        // Pearls alternate between two layers with separate depth ranges. Only pearls of the same
        // layer collide, so the two layers can overlap in the picture.
        pearl.depth = index % 2 == 1 ? random->uniform(0.45, 0.72) : random->uniform(0, 0.12);
        pearl.layer = index % 2;
        pearl.phase = Phase::inTea;
        pearl.previousX = pearl.x;
        pearl.previousY = pearl.y;
        made.pearls.push_back(pearl);
    }
    return made;
}

// Returns a copy, so callers can move their pearls without touching the cached ones. As with the
// ice, the level is rounded to thousandths before settling and the unlocked static map needs a
// single thread.
NoltPearls NoltPearls::layout(double level)
{
    static std::map<int, NoltPearls> settled;
    const int key = NoltBottleFrame::layoutKey(level);
    if (const auto found = settled.find(key); found != settled.end())
        return found->second;
    NoltPearls made = make(20, 7);
    made.settle(key / 1000.0);
    for (Pearl& pearl : made.pearls) {
        pearl.previousX = pearl.x;
        pearl.previousY = pearl.y;
    }
    made.isResting = true;
    made.quietSteps = pearlQuietStepsToRest;
    made.unspent = 0;
    settled.emplace(key, made);
    return made;
}

void NoltPearls::settle(double level)
{
    level = std::min(finiteOr(level, 0), 1.0);
    // make() puts its pearls straight into the tea, so they make no splashes; stepOnce() just
    // needs a list to write to.
    std::vector<Splash> discarded;
    int quiet = 0;
    // The quiet steps must be consecutive: a single livelier one restarts the count. The cap of
    // 600 ends the loop if the pearls never calm down.
    for (int step = 0; step < 600 && quiet < pearlQuietStepsToRest; ++step)
        quiet = stepOnce({0, 1}, 0, level, 0, discarded) < pearlQuietMotion ? quiet + 1 : 0;
}

std::vector<NoltPearls::Splash> NoltPearls::step(double frameTime, NoltVector gravity, double push, double level, double lean)
{
    gravity = {finiteOr(gravity.dx, 0), finiteOr(gravity.dy, 1)};
    push = finiteOr(push, 0);
    level = finiteOr(level, 0);
    lean = finiteOr(lean, 0);
    unspent = std::min(unspent + std::max(finiteOr(frameTime, 0), 0.0), pearlFrameBudget);
    std::vector<Splash> splashes;
    // A frame too short for a step leaves isResting as it was and keeps its time for the next
    // call.
    if (unspent < stepTime)
        return splashes;
    while (unspent >= stepTime) {
        const double motion = stepOnce(gravity, push, level, lean, splashes);
        unspent -= stepTime;
        if (motion >= pearlQuietMotion) {
            quietSteps = 0;
            // The frame ended while the pearls were still moving, so rest is ruled out without
            // looking at the count.
            if (unspent < stepTime) {
                isResting = false;
                if (!isFinite())
                    *this = layout(level);
                return splashes;
            }
        } else {
            ++quietSteps;
        }
    }
    isResting = quietSteps >= pearlQuietStepsToRest
        && std::all_of(pearls.begin(), pearls.end(), [](const Pearl& pearl) { return pearl.phase == Phase::inTea; });
    if (!isFinite())
        *this = layout(level);
    return splashes;
}

double NoltPearls::stepOnce(NoltVector gravity, double push, double level, double lean, std::vector<Splash>& splashes)
{
    constexpr double dt = stepTime;
    const double gx = gravity.dx;
    // The floor of 0.3 keeps the pearls sinking towards the foot whichever way the bottle is
    // turned, and only the direction of gravity matters.
    const double gy = std::max(gravity.dy, 0.3);
    const double g = std::max(std::hypot(gx, gy), 0.001);
    const double surface = NoltBottleFrame::surfaceHeight(level);
    for (Pearl& pearl : pearls) {
        if (pearl.phase == Phase::waiting)
            continue;
        double x = 0;
        double y = 0;
        if (pearl.phase == Phase::falling) {
            // In the air a pearl keeps nearly all its speed and is pulled with 18. In the tea it
            // keeps 92 % per step, is pulled with 4.8 and also moves against the push.
            x = pearl.x + (pearl.x - pearl.previousX) * 0.999 + gx / g * 18 * dt * dt;
            y = pearl.y + (pearl.y - pearl.previousY) * 0.999 + gy / g * 18 * dt * dt;
        } else {
            x = pearl.x + (pearl.x - pearl.previousX) * 0.92 + (gx / g * 4.8 - 12 * push) * dt * dt;
            y = pearl.y + (pearl.y - pearl.previousY) * 0.92 + gy / g * 4.8 * dt * dt;
        }
        if (pearl.phase == Phase::falling && y >= surface - lean * (x - centre)) {
            // The speed is taken before the pearl is slowed below. 1.8 bottle heights a second
            // gives a splash of strength 0.4, and 4.5 or more gives 1.
            const double speed = std::hypot(x - pearl.x, y - pearl.y) / dt;
            splashes.push_back({std::clamp(x / NoltBottleFrame::width, 0.0, 1.0), std::min(speed / 4.5, 1.0)});
            pearl.phase = Phase::inTea;
            // It keeps 30 % of its speed.
            pearl.previousX = x - 0.3 * (x - pearl.x);
            pearl.previousY = y - 0.3 * (y - pearl.y);
        } else {
            pearl.previousX = pearl.x;
            pearl.previousY = pearl.y;
        }
        pearl.x = x;
        pearl.y = y;
    }
    // This must follow the change of phase, so that a pearl that has just landed is put under the
    // surface in the same step.
    solveContacts(surface, lean);
    double motion = 0;
    for (const Pearl& pearl : pearls) {
        if (pearl.phase != Phase::waiting)
            motion = std::max(motion, std::hypot(pearl.x - pearl.previousX, pearl.y - pearl.previousY));
    }
    return motion;
}

void NoltPearls::solveContacts(double surface, double lean)
{
    // Separating two pearls can push one into the wall or a neighbour, so the corrections are
    // repeated.
    for (int pass = 0; pass < 8; ++pass) {
        for (std::size_t j = 0; j < pearls.size(); ++j) {
            Pearl& first = pearls[j];
            if (first.phase == Phase::waiting)
                continue;
            for (std::size_t k = j + 1; k < pearls.size(); ++k) {
                Pearl& second = pearls[k];
                if (second.phase != Phase::waiting && second.layer == first.layer)
                    separate(first.x, first.y, second.x, second.y, first.radius + second.radius);
            }
        }
        for (Pearl& pearl : pearls) {
            if (pearl.phase == Phase::waiting)
                continue;
            // A pearl in the tea stays fully under the surface.
            if (pearl.phase == Phase::inTea)
                pearl.y = std::max(pearl.y, surface - lean * (pearl.x - centre) + pearl.radius);
            // The floor comes after the surface and wins. In an empty bottle the surface is at
            // 0.988, below the floor, and a pearl of radius 0.035 rests at 0.95.
            pearl.y = std::min(pearl.y, 0.985 - pearl.radius);
            // Near the foot the glass narrows below the pearl's centre, so the tighter of the two
            // widths sets how far it may move sideways.
            const double room = std::min(glassHalfWidth(std::clamp(pearl.y, 0.0, 1.0)),
                                         glassHalfWidth(std::clamp(std::min(pearl.y + 0.7 * pearl.radius, 0.999), 0.0, 1.0)))
                - pearl.radius;
            // The pearl does not fit at this height. It is centred and raised a little, and the
            // next pass tries again.
            if (room <= 0) {
                pearl.x = centre;
                pearl.y -= 0.002;
            } else {
                pearl.x = std::clamp(pearl.x, centre - room, centre + room);
            }
        }
    }
}

void NoltPearls::kick(double strength)
{
    strength = finiteOr(strength, 0);
    for (std::size_t index = 0; index < pearls.size(); ++index) {
        // Falling pearls are not kicked. Odd pearls, those of the deeper layer, get 70 % of the
        // speed, so the two layers drift apart.
        if (pearls[index].phase == Phase::inTea)
            pearls[index].previousX -= 0.006 * strength * (index % 2 == 1 ? 0.7 : 1.0);
    }
    isResting = false;
    quietSteps = 0;
}

void NoltPearls::reset()
{
    // The positions stay as they were, since dropNext() overwrites them and waiting pearls are
    // neither moved nor collided with.
    for (Pearl& pearl : pearls)
        pearl.phase = Phase::waiting;
    isResting = false;
    quietSteps = 0;
}

void NoltPearls::dropNext(NoltRandom& random)
{
    const auto waiting = std::find_if(pearls.begin(), pearls.end(), [](const Pearl& pearl) { return pearl.phase == Phase::waiting; });
    if (waiting == pearls.end())
        return;
    Pearl& pearl = *waiting;
    pearl.x = centre + random.uniform(-0.075, 0.075);
    // The pearl starts fully above the top and enters at 0.4 bottle heights a second, written as
    // one step's movement.
    pearl.y = -pearl.radius - random.uniform(0, 0.035);
    pearl.previousX = pearl.x - random.uniform(-0.25, 0.25) / 120;
    pearl.previousY = pearl.y - 0.4 / 120;
    pearl.phase = Phase::falling;
    isResting = false;
    quietSteps = 0;
}

// Packs four floats per pearl: x, y, radius and depth. A pearl that is not in the tea keeps its
// place with radius 0, so the length stays the same throughout a pour; those in the air come from
// falling().
std::vector<float> NoltPearls::instanceData(double scale) const
{
    std::vector<float> data;
    data.reserve(pearls.size() * 4);
    for (const Pearl& pearl : pearls) {
        data.push_back(float(pearl.x * scale));
        data.push_back(float(pearl.y * scale));
        data.push_back(pearl.phase == Phase::inTea ? float(pearl.radius * scale) : 0.0f);
        data.push_back(float(pearl.depth));
    }
    return data;
}

std::vector<NoltPearls::Falling> NoltPearls::falling(double scale) const
{
    std::vector<Falling> shown;
    for (const Pearl& pearl : pearls) {
        if (pearl.phase == Phase::falling)
            shown.push_back({{pearl.x * scale, pearl.y * scale}, pearl.radius * scale, pearl.depth});
    }
    return shown;
}

bool NoltPearls::isFinite() const
{
    // One bad coordinate can spread to other pearls through the contacts, so step() then replaces
    // the whole set.
    return std::all_of(pearls.begin(), pearls.end(), [](const Pearl& pearl) {
        return std::isfinite(pearl.x) && std::isfinite(pearl.y) && std::isfinite(pearl.previousX) && std::isfinite(pearl.previousY);
    });
}

// The pearls stage of NoltDrink ends once this turns false.
bool NoltPearls::hasWaiting() const
{
    return std::any_of(pearls.begin(), pearls.end(), [](const Pearl& element) { return element.phase == Phase::waiting; });
}

} // namespace vosk
