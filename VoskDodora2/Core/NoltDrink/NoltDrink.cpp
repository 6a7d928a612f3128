/*
 * Runs a bottle's pour as a timed state machine coupled to the liquid, pearl and ice simulations.
 * Each advance() first moves the liquid towards pourLevel(), then lets advanceStage() update the
 * stage and the look values, and last steps the pearls and ice against the liquid's new level and
 * lean. Splashes from the pearls go back into the liquid as kicks. setUp() gives a finished drink
 * while reset() starts the pour programme, and both read pour, so it must be set before either.
 */
#include "Core/NoltDrink/NoltDrink.h"

#include "Core/NoltDrink/NoltBottleFrame.h"

#include "Core/NoltDrink/NoltNumbers.h"

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

using NoltNumbers::finiteOr;
using NoltNumbers::smoothstep;
using NoltNumbers::unit;

constexpr double shotTime = 0.6;
constexpr double restTime = 0.3;
constexpr double shotLevel = 0.08;
constexpr double pearlPeriod = 0.04;
constexpr double cubePeriod = 0.18;
constexpr double shortestIceTime = 1.6;
constexpr double syrupFillTime = 1.6;
constexpr double syrupRunTime = 6.5;

// The constants of the two layered pours.
struct LayeredPour {
    // A share above 0 takes precedence over baseLevel, so each pour fills in just one of the two.
    double baseShareOfTarget;
    double baseLevel;
    double baseTime;
    double layerTime;
    double peakShare;
    double spreadTime;
    double finalSpread;
};

constexpr LayeredPour icedPour{0, 0.36, 1.5, 1.4, 0.32, 10, 0.58};
constexpr LayeredPour icedTeaPour{0.88, 0, 1.6, 0.9, 0.13, 7, 0.36};

const LayeredPour& layeredPour(NoltPour pour)
{
    return pour == NoltPour::icedTea ? icedTeaPour : icedPour;
}

// For a target of 0.8, iced tea's base stops at 0.88 * 0.8 = 0.704, while the iced pour's stops at
// 0.36 whatever the target.
double baseLevelOf(const LayeredPour& layered, double target)
{
    return layered.baseShareOfTarget > 0 ? layered.baseShareOfTarget * target : layered.baseLevel;
}

// The particles' gravity has y pointing down.
NoltVector downward(NoltVector gravity)
{
    return {gravity.dx, -gravity.dy};
}

} // namespace

// isHeldEmpty must already be set too. The pearls and ice are laid out even for a held-empty
// bottle and then sent back to waiting, so that a later pour has pieces to drop.
void NoltDrink::setUp(double level, bool hasPearls, bool hasIce)
{
    level = finiteOr(level, 0);
    slosh.clear();
    slosh.level = isHeldEmpty ? 0 : std::clamp(level, 0.0, 1.0);
    target = level;
    if (hasPearls) {
        pearls = NoltPearls::layout(level);
        if (isHeldEmpty)
            pearls->reset();
    }
    if (hasIce) {
        ice = NoltIce::layout(level);
        if (isHeldEmpty)
            ice->reset();
    }
    if ((pour == NoltPour::iced || pour == NoltPour::icedTea) && !isHeldEmpty) {
        layerShare = layeredPour(pour).peakShare;
        layerSpread = layeredPour(pour).finalSpread;
    }
}

void NoltDrink::advance(double dt)
{
    // A frame time that is not a number counts as the shortest frame.
    dt = finiteOr(dt, 1.0 / 240);
    // This reads the stage as the last frame left it; advanceStage() then judges the level that
    // this step produced.
    slosh.step(isTracking || stageAnimatesLevel(), dt, pourLevel(), gravity, push);
    advanceStage(std::max(dt, 0.0));
    const double frameTime = std::max(dt, 0.0);
    if (pearls) {
        const double strength = slosh.gravityInPoints() * 0.011;
        for (const NoltPearls::Splash& splash : pearls->step(frameTime, downward(gravity), push, slosh.level, slosh.lean))
            slosh.kick(splash.position, splash.strength * strength);
    }
    if (ice)
        ice->advance(frameTime, downward(gravity), push, slosh.level, slosh.lean);
}

bool NoltDrink::isIdle() const
{
    // Pieces waiting outside the glass never count as resting, so a held-empty bottle skips their
    // check; otherwise it could not become idle.
    const bool particlesRest = isHeldEmpty || ((!pearls || pearls->isResting) && (!ice || ice->isResting));
    return !isTracking && stage == NoltPourStage::done && slosh.isCalm() && particlesRest && !slosh.boilAge
        && slosh.froth < 0.005 && std::abs(slosh.level - pourLevel()) < 0.001 && std::abs(push) < 0.01;
}

void NoltDrink::kick(double strength)
{
    slosh.kick(strength);
    if (pearls)
        pearls->kick(strength);
    if (ice)
        ice->kick(strength);
}

void NoltDrink::empty()
{
    slosh.clear();
    stage = NoltPourStage::done;
    latteMix = 1;
    foamShare = 1;
    steam = 0;
    layerShare = 0;
    layerSpread = 0;
    syrupTime.reset();
    if (pearls)
        pearls->reset();
    if (ice)
        ice->reset();
}

void NoltDrink::boil()
{
    slosh.boilAge = 0;
}

// Everything visible is cleared first, then the pour picks its opening stage. isHeldEmpty is not
// touched here, and while it is set pourLevel() stays 0.
void NoltDrink::reset()
{
    slosh.clear();
    stageTime = 0;
    latteMix = 1;
    foamShare = 1;
    steam = 0;
    layerShare = 0;
    layerSpread = 0;
    syrupTime.reset();
    switch (pour) {
    case NoltPour::plain:
        stage = NoltPourStage::done;
        break;
    case NoltPour::latte:
        stage = NoltPourStage::shot;
        latteMix = 0;
        foamShare = 0;
        break;
    case NoltPour::pearlsLast:
        stage = NoltPourStage::tea;
        if (pearls)
            pearls->reset();
        break;
    case NoltPour::iced:
    case NoltPour::icedTea:
        stage = NoltPourStage::ice;
        if (ice)
            ice->reset();
        // The first cube drops on the first frame that steps.
        dropClock = cubePeriod;
        break;
    case NoltPour::syrupSwirl:
        stage = NoltPourStage::syrupNolt;
        syrupTime = 0;
        break;
    }
}

// Consecutive stages join without a jump: the latte's rest holds 0.08 and its main pour starts
// from there. With a target of 0.8, one second into that pour gives 0.08 + 0.72 * 0.5 = 0.44, and
// two seconds reach the target.
double NoltDrink::pourLevel() const
{
    if (isHeldEmpty)
        return 0;
    const double x = stageTime;
    switch (stage) {
    case NoltPourStage::shot:
        return shotLevel * smoothstep(unit(x / shotTime));
    case NoltPourStage::rest:
        return shotLevel;
    case NoltPourStage::nolt:
        return shotLevel + (target - shotLevel) * smoothstep(unit(x * 0.5));
    case NoltPourStage::ice:
        return 0;
    case NoltPourStage::icedBase: {
        const LayeredPour& layered = layeredPour(pour);
        return baseLevelOf(layered, target) * smoothstep(unit(x / layered.baseTime));
    }
    case NoltPourStage::layerOver: {
        const LayeredPour& layered = layeredPour(pour);
        const double base = baseLevelOf(layered, target);
        return base + (target - base) * smoothstep(unit(x / layered.layerTime));
    }
    case NoltPourStage::syrupNolt:
        return target * smoothstep(unit(x / syrupFillTime));
    case NoltPourStage::done:
    case NoltPourStage::tea:
    case NoltPourStage::pearls:
    case NoltPourStage::layerSinking:
    case NoltPourStage::syrup:
        break;
    }
    return target;
}

// The tea and pearls stages are left out: their pourLevel() is the constant target, and the tea
// stage watches slosh.level to see how far the liquid has come.
bool NoltDrink::stageAnimatesLevel() const
{
    switch (stage) {
    case NoltPourStage::shot:
    case NoltPourStage::rest:
    case NoltPourStage::nolt:
    case NoltPourStage::ice:
    case NoltPourStage::icedBase:
    case NoltPourStage::layerOver:
    case NoltPourStage::syrupNolt:
        return true;
    default:
        return false;
    }
}

// Time past the old stage's end is dropped, not carried over. Code that assigns stage directly
// leads only to stages that don't read stageTime.
void NoltDrink::goTo(NoltPourStage next)
{
    stage = next;
    stageTime = 0;
}

template <typename Items>
void NoltDrink::dropWhileWaiting(std::optional<Items>& items, double period)
{
    // A clock of 0.2 s with a period of 0.18 s drops one cube and keeps 0.02 s. A long frame can
    // drop several pieces.
    while (dropClock >= period) {
        if (!items || !items->hasWaiting())
            return;
        items->dropNext(*dropGenerator);
        dropClock -= period;
    }
}

void NoltDrink::advanceStage(double dt)
{
    stageTime += dt;
    // x keeps the time from before goTo() zeroes it, and at most one change of stage happens per
    // call.
    const double x = stageTime;
    switch (stage) {
    case NoltPourStage::done:
        break;
    case NoltPourStage::shot:
        if (x >= shotTime)
            goTo(NoltPourStage::rest);
        break;
    case NoltPourStage::rest:
        if (x >= restTime)
            goTo(NoltPourStage::nolt);
        break;
    case NoltPourStage::nolt:
        // The mix follows the liquid's real level, not the clock. A target at or below the shot's
        // level leaves nothing to divide by, so it counts as fully mixed.
        latteMix = target > shotLevel ? unit((slosh.level - shotLevel) / (target - shotLevel)) : 1;
        // Foam grows from 1.4 s to 2.4 s, fast at first.
        foamShare = 1 - std::pow(1 - unit(x - 1.4), 3);
        // Steam rises to 0.6 over the first 0.7 s and fades between 2.4 s and 4.4 s, which is also
        // when the stage ends.
        steam = 0.6 * smoothstep(unit(std::min(x * 0.5, 1.0) / 0.35)) * (1 - smoothstep(unit((x - 2.4) * 0.5)));
        if ((x - 2.4) * 0.5 >= 1) {
            stage = NoltPourStage::done;
            latteMix = 1;
            foamShare = 1;
            steam = 0;
        }
        break;
    case NoltPourStage::tea:
        // With a target of 0.8 the pearls begin at a level of 0.496. The clock starts with a full
        // period, so the first pearl drops on the next frame.
        if (slosh.level >= 0.62 * target) {
            stage = NoltPourStage::pearls;
            dropClock = pearlPeriod;
        }
        break;
    case NoltPourStage::pearls:
        dropClock += dt;
        dropWhileWaiting(pearls, pearlPeriod);
        if (!pearls || !pearls->hasWaiting())
            stage = NoltPourStage::done;
        break;
    case NoltPourStage::ice:
        dropClock += dt;
        dropWhileWaiting(ice, cubePeriod);
        // Six cubes are released within about 0.9 s, so the 1.6 s minimum leaves the last ones
        // time to fall. Without ice it is a plain wait.
        if ((!ice || !ice->hasWaiting()) && x >= shortestIceTime)
            goTo(NoltPourStage::icedBase);
        break;
    case NoltPourStage::icedBase:
        if (x >= layeredPour(pour).baseTime)
            goTo(NoltPourStage::layerOver);
        break;
    case NoltPourStage::layerOver: {
        const LayeredPour& layered = layeredPour(pour);
        layerShare = layered.peakShare * smoothstep(unit(x / layered.layerTime));
        layerSpread = spreadCurve(x);
        if (x >= layered.layerTime) {
            goTo(NoltPourStage::layerSinking);
            layerShare = layered.peakShare;
        }
        break;
    }
    case NoltPourStage::layerSinking: {
        const LayeredPour& layered = layeredPour(pour);
        // stageTime restarted at 0 on entry, so the time spent pouring the layer is added back to
        // continue the same curve. For the iced pour the sinking lasts 10 - 1.4 = 8.6 s.
        layerSpread = spreadCurve(layered.layerTime + x);
        if (layered.layerTime + x >= layered.spreadTime) {
            stage = NoltPourStage::done;
            layerSpread = layered.finalSpread;
        }
        break;
    }
    case NoltPourStage::syrupNolt:
        if (x >= syrupFillTime)
            goTo(NoltPourStage::syrup);
        break;
    case NoltPourStage::syrup:
        runSyrup(x);
        break;
    }
}

void NoltDrink::runSyrup(double time)
{
    const double surface = NoltBottleFrame::surfaceHeight(slosh.level);
    // Both moments use the same surface, so a ribbon value turning positive comes from time
    // passing and not from the liquid moving.
    const NoltSyrup previous = NoltSyrup::at(syrupTime.value_or(0), surface);
    const NoltSyrup current = NoltSyrup::at(time, surface);
    syrupTime = time;
    const double magnitude = slosh.gravityInPoints() * 0.25 * 0.011;
    for (int streak = 0; streak < NoltSyrup::streakCount; ++streak) {
        const std::size_t angle = 2 * streak;
        // The streak has just reached the surface.
        if (previous.ribbons[angle + 1] == 0 && current.ribbons[angle + 1] > 0) {
            // A streak with sine 1 where the half-width is 0.2455 lands at 0.2455 / 0.5208 + 0.5,
            // about 0.97 of the bottle's width.
            const double position = unit(NoltBottleFrame::glassHalfWidth(surface) * std::sin(current.ribbons[angle])
                                             / NoltBottleFrame::width
                                         + 0.5);
            slosh.kick(position, magnitude);
        }
    }
    if (time >= syrupRunTime) {
        stage = NoltPourStage::done;
        syrupTime.reset();
    }
}

// It starts fast and eases out: halfway through the iced pour's 10 s it has already reached 0.58 *
// 0.875, about 0.51.
double NoltDrink::spreadCurve(double time) const
{
    const LayeredPour& layered = layeredPour(pour);
    const double x = unit(time / layered.spreadTime);
    return layered.finalSpread * (1 - std::pow(1 - x, 3));
}

// reset() sets the time to 0 before the fill, so until the syrup runs this returns the streaks as
// they are at time 0.
std::optional<NoltSyrup> NoltDrink::syrup() const
{
    if (!syrupTime)
        return std::nullopt;
    return NoltSyrup::at(*syrupTime, NoltBottleFrame::surfaceHeight(slosh.level));
}

} // namespace vosk
