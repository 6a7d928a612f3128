/*
 * Simulates the ice by storing each cube's present and previous position, whose difference is its
 * speed per step. advance() splits a frame into fixed steps; each step() applies gravity, buoyancy
 * and drag, then solveContacts() moves overlapping cubes apart and back inside the glass, and the
 * largest movement left tells whether the ice is quiet. layout() runs the same steps ahead of time
 * to get a settled picture, which also replaces a state that is no longer finite. For a pour,
 * reset() takes the cubes out and dropNext() lets them in one by one.
 */
#include "Core/NoltDrink/NoltIce.h"

#include "Core/NoltDrink/NoltBottleFrame.h"
#include "Core/NoltDrink/NoltRandom.h"
#include "Core/NoltDrink/NoltSeparation.h"

#include "Core/NoltDrink/NoltNumbers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace vosk {
namespace {

using NoltNumbers::finiteOr;

using NoltBottleFrame::centre;
using NoltBottleFrame::glassHalfWidth;

constexpr double floatingShare = 0.92;
// Movement per step, in bottle heights, below which a step is quiet. Forty quiet steps in a row, a
// third of a second, mean rest.
constexpr double cubeQuietMotion = 5e-5;
constexpr int cubeQuietStepsToRest = 40;
constexpr double cubeFrameBudget = 0.05;
constexpr double cubeSize = 0.1249811320754717;

// The glass's slope at a height, for pushing a corner back along its normal.
double slopeAt(double height)
{
    // A central difference: positive where the glass widens downward, negative where it narrows
    // towards the foot.
    return (glassHalfWidth(std::clamp(height + 0.005, 0.0, 1.0)) - glassHalfWidth(std::clamp(height - 0.005, 0.0, 1.0))) / 0.01;
}

} // namespace

NoltIce NoltIce::make(int count, std::uint64_t seed)
{
    // Changing the order or number of the random draws below changes the layouts built from a
    // seed.
    const auto random = NoltRandom::seeded(seed);
    NoltIce ice;
    for (int index = 0; index < count; ++index) {
        Cube cube;
        cube.size = random->uniform(0.88, 1.08) * cubeSize;
        cube.y = random->uniform(0.55, 0.9);
        const double half = std::max(glassHalfWidth(cube.y) - cube.size / 2, 0.0);
        cube.x = centre + random->uniform(-half, half);
        cube.angle = random->uniform(-0.5, 0.5);
        cube.previousX = cube.x;
        cube.previousY = cube.y;
        cube.phase = Phase::inGlass;
        ice.cubes.push_back(cube);
    }
    return ice;
}

// The level is rounded before settling, so 0.4567 and 0.457 share key 457 and the same ice.
// Settling stops after 40 quiet steps in a row or 900 in all, and the ice is marked as resting
// either way. The static map has no lock, so callers must stay on one thread.
NoltIce NoltIce::layout(double level)
{
    static std::map<int, NoltIce> settled;
    const int key = NoltBottleFrame::layoutKey(level);
    if (const auto found = settled.find(key); found != settled.end())
        return found->second;
    const double keyLevel = key / 1000.0;
    NoltIce ice = make(6, 11);
    int quiet = 0;
    for (int step = 0; step < 900 && quiet < cubeQuietStepsToRest; ++step)
        quiet = ice.step(stepTime, {0, 1}, 0, keyLevel, 0) < cubeQuietMotion ? quiet + 1 : 0;
    // Leftover speed and spin are removed, so the next step starts from standstill.
    for (Cube& cube : ice.cubes) {
        cube.previousX = cube.x;
        cube.previousY = cube.y;
        cube.spin = 0;
    }
    ice.isResting = true;
    ice.quietSteps = cubeQuietStepsToRest;
    ice.unspent = 0;
    settled.emplace(key, ice);
    return ice;
}

double NoltIce::step(double dt, NoltVector gravity, double push, double level, double lean)
{
    const double gx = gravity.dx;
    // At least 0.3 of downward pull remains, so the ice is drawn towards the foot even in a bottle
    // turned over. Dividing by g below keeps only the direction: the pull is 18 at any strength.
    const double gy = std::max(gravity.dy, 0.3);
    const double g = std::max(std::hypot(gx, gy), 0.001);
    const double surface = NoltBottleFrame::surfaceHeight(level);
    std::vector<char> wet(cubes.size(), 0);
    for (std::size_t index = 0; index < cubes.size(); ++index) {
        Cube& cube = cubes[index];
        if (cube.phase != Phase::inGlass)
            continue;
        double under = 0;
        // The share of the cube below the tilted surface. At a level of 0.02 or less the cubes
        // count as dry.
        if (level > 0.02)
            under = std::clamp((cube.y + cube.size / 2 - (surface - lean * (cube.x - centre))) / cube.size, 0.0, 1.0);
        wet[index] = under > 0;
        // Out of the liquid the factor is 1, at 92 % under it is 0, and fully under it is about
        // -0.087, which drives the cube up.
        const double lift = 1 - under / floatingShare;
        const double ax = gx / g * 18 * lift - (wet[index] ? 10 * push : 0);
        const double ay = gy / g * 18 * lift;
        const double keep = wet[index] ? 0.9 : 0.999;
        // The new place comes from the last two, with keep as the drag. Moving x without
        // previousX, as the contacts do, therefore changes the speed too.
        const double x = cube.x + (cube.x - cube.previousX) * keep + ax * dt * dt;
        const double y = cube.y + (cube.y - cube.previousY) * keep + ay * dt * dt;
        cube.previousX = cube.x;
        cube.previousY = cube.y;
        cube.x = x;
        cube.y = y;
        cube.angle += cube.spin;
    }

    // Contacts come before the motion is measured, so a cube pulled down and pushed back to the
    // same place counts as still.
    const Contacts contacts = solveContacts();

    double motion = 0;
    for (std::size_t index = 0; index < cubes.size(); ++index) {
        Cube& cube = cubes[index];
        if (cube.phase != Phase::inGlass)
            continue;
        if (contacts.onFloor[index]) {
            // A cube on the floor turns towards the nearest quarter turn: an angle of 1.2 aims at
            // 1.571 and adds about 0.011 to the spin.
            const double square = std::round(cube.angle / (std::numbers::pi / 2)) * (std::numbers::pi / 2);
            cube.spin = 0.8 * cube.spin + (square - cube.angle) * 0.03;
        } else if (!contacts.touching[index]) {
            cube.spin *= wet[index] ? 0.9 : 0.998;
        } else {
            cube.spin *= 0.8;
        }
        cube.spin = std::clamp(cube.spin, -0.04, 0.04);
        // The spin counts as well, so a cube turning on the spot keeps the ice awake.
        motion = std::max({motion, std::hypot(cube.x - cube.previousX, cube.y - cube.previousY),
                           cube.size * std::abs(cube.spin) * 0.5});
    }
    return motion;
}

// Several passes are needed because one correction can cause another overlap. Among themselves the
// cubes act as discs of radius 0.46 sizes. Against the glass each is a square with round corners,
// of radius 0.24 sizes set 0.26 out, which together reach half a size.
NoltIce::Contacts NoltIce::solveContacts()
{
    Contacts contacts{std::vector<char>(cubes.size(), 0), std::vector<char>(cubes.size(), 0)};
    constexpr int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int pass = 0; pass < 6; ++pass) {
        for (std::size_t j = 0; j < cubes.size(); ++j) {
            if (cubes[j].phase != Phase::inGlass)
                continue;
            for (std::size_t k = j + 1; k < cubes.size(); ++k) {
                if (cubes[k].phase != Phase::inGlass)
                    continue;
                if (separate(cubes[j].x, cubes[j].y, cubes[k].x, cubes[k].y, 0.46 * (cubes[j].size + cubes[k].size)))
                    contacts.touching[j] = contacts.touching[k] = 1;
            }
        }
        for (std::size_t index = 0; index < cubes.size(); ++index) {
            Cube& cube = cubes[index];
            if (cube.phase != Phase::inGlass)
                continue;
            const double floor = 0.985 - 0.46 * cube.size;
            if (cube.y >= floor) {
                cube.y = floor;
                contacts.onFloor[index] = 1;
            }
            const double cosine = std::cos(cube.angle);
            const double sine = std::sin(cube.angle);
            for (const auto& corner : corners) {
                const double cx = cube.x + 0.26 * cube.size * (cosine * corner[0] - sine * corner[1]);
                const double cy = cube.y + 0.26 * cube.size * (sine * corner[0] + cosine * corner[1]);
                const double slope = slopeAt(cy);
                const double normal = std::sqrt(slope * slope + 1);
                const double depth = std::abs(cx - centre) + 0.24 * cube.size * normal - glassHalfWidth(cy);
                if (depth <= 0)
                    continue;
                // The corner is moved along the wall's normal. With slope 0.5 and depth 0.01, move
                // is 0.01 / 1.25 = 0.008 sideways and 0.004 down, where the glass is 0.002 wider,
                // so the overlap is exactly gone.
                const double move = depth / (normal * normal);
                cube.x += cx >= centre ? -move : move;
                cube.y += slope * move;
                contacts.touching[index] = 1;
            }
        }
    }
    return contacts;
}

void NoltIce::advance(double frameTime, NoltVector gravity, double push, double level, double lean)
{
    gravity = {finiteOr(gravity.dx, 0), finiteOr(gravity.dy, 1)};
    push = finiteOr(push, 0);
    level = finiteOr(level, 0);
    lean = finiteOr(lean, 0);
    // Time short of a full step is carried over in unspent; a frame of 1/60 s makes two steps.
    double left = std::min(unspent + std::max(finiteOr(frameTime, 0), 0.0), cubeFrameBudget);
    while (left >= stepTime) {
        const double motion = step(stepTime, gravity, push, level, lean);
        left -= stepTime;
        if (motion < cubeQuietMotion) {
            ++quietSteps;
            continue;
        }
        quietSteps = 0;
        // Movement in the frame's last step ends the call as not resting; movement in an earlier
        // one only restarts the quiet count.
        if (left < stepTime) {
            isResting = false;
            unspent = left;
            if (!isFinite())
                *this = layout(level);
            return;
        }
    }
    isResting = quietSteps >= cubeQuietStepsToRest
        && std::all_of(cubes.begin(), cubes.end(), [](const Cube& cube) { return cube.phase == Phase::inGlass; });
    unspent = left;
    if (!isFinite())
        *this = layout(level);
}

void NoltIce::kick(double strength)
{
    strength = finiteOr(strength, 0);
    for (std::size_t index = 0; index < cubes.size(); ++index) {
        Cube& cube = cubes[index];
        if (cube.phase != Phase::inGlass)
            continue;
        const double side = index % 2 == 0 ? 1.0 : -0.6;
        // Shifting the previous position back gives speed forward. Strength 1 adds 0.004 per step,
        // or 0.48 bottle heights a second, to even cubes, and odd ones go the other way at 0.6 of
        // that.
        cube.previousX -= 0.004 * strength * side;
        cube.spin += 0.01 * strength * side;
    }
    isResting = false;
    quietSteps = 0;
}

void NoltIce::reset()
{
    // Sizes are kept. dropNext() sets the position, angle and spin afresh.
    for (Cube& cube : cubes)
        cube.phase = Phase::waiting;
    isResting = false;
    quietSteps = 0;
}

void NoltIce::dropNext(NoltRandom& random)
{
    const auto waiting = std::find_if(cubes.begin(), cubes.end(), [](const Cube& cube) { return cube.phase == Phase::waiting; });
    if (waiting == cubes.end())
        return;
    Cube& cube = *waiting;
    const double half = std::max(glassHalfWidth(0.1) - 0.6 * cube.size, 0.0);
    cube.x = centre + random.uniform(-half, half);
    // A cube of size 0.125 starts with its centre 0.075 to 0.105 above the top. Speeds per second
    // are divided by 120 to give one step's movement.
    cube.y = -0.6 * cube.size - random.uniform(0, 0.03);
    cube.previousX = cube.x - random.uniform(-0.15, 0.15) / 120;
    // It enters moving down at 0.4 bottle heights a second.
    cube.previousY = cube.y - 0.4 / 120;
    cube.angle = random.uniform(-0.6, 0.6);
    cube.spin = random.uniform(-0.02, 0.02);
    cube.phase = Phase::inGlass;
    isResting = false;
    quietSteps = 0;
}

std::vector<NoltIce::Drawn> NoltIce::drawn(double scale) const
{
    std::vector<Drawn> shown;
    for (const Cube& cube : cubes) {
        if (cube.phase == Phase::inGlass)
            shown.push_back({{cube.x * scale, cube.y * scale}, cube.size * scale, cube.angle});
    }
    return shown;
}

bool NoltIce::isFinite() const
{
    return std::all_of(cubes.begin(), cubes.end(), [](const Cube& cube) {
        return std::isfinite(cube.x) && std::isfinite(cube.y) && std::isfinite(cube.previousX)
            && std::isfinite(cube.previousY) && std::isfinite(cube.angle) && std::isfinite(cube.spin);
    });
}

// The ice stage of NoltDrink cannot end while this is true.
bool NoltIce::hasWaiting() const
{
    return std::any_of(cubes.begin(), cubes.end(), [](const Cube& element) { return element.phase == Phase::waiting; });
}

} // namespace vosk
