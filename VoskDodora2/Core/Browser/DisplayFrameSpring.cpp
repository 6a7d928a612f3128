/*
 * Moves a damped spring towards its target one display frame at a time, keeping nothing between
 * calls: the caller owns position and velocity and passes in the constants and the substep.
 */
#include "Core/Browser/DisplayFrameSpring.h"

#include <algorithm>
#include <numbers>

namespace vosk::DisplayFrameSpring {

namespace {

// Frames at 240 Hz or faster get substeps of a fixed length.
constexpr double fastestFrame = 1.0 / 240;
constexpr double fastSubstep = 1.0 / 1920;
constexpr double longestFrame = 1.0 / 30;

} // namespace

Constants constants(double response, double dampingFactor)
{
    // The response must not be 0, as it divides. A response of 0.5 gives a frequency near 12.57
    // and a stiffness near 157.9.
    const double angularFrequency = 2 * std::numbers::pi / response;
    return {angularFrequency * angularFrequency, dampingFactor * angularFrequency};
}

double substep(double frameInterval)
{
    if (frameInterval <= fastestFrame)
        return fastSubstep;
    // A 1/60 s frame gives 1/480 s; a stall of 0.1 s gives 1/240 s.
    return std::min(frameInterval, longestFrame) / substepsPerFrame;
}

void advance(double& position, double& velocity, double target, Constants spring, double substep)
{
    for (int step = 0; step < substepsPerFrame; ++step) {
        // Position must use the velocity just updated: the reverse order is explicit Euler, which
        // feeds energy into an oscillation.
        velocity += substep * (-spring.stiffness * (position - target) - spring.damping * velocity);
        position += substep * velocity;
    }
}

void advance(QPointF& position, QPointF& velocity, QPointF target, Constants spring, double substep)
{
    double x = position.x();
    double y = position.y();
    double vx = velocity.x();
    double vy = velocity.y();
    advance(x, vx, target.x(), spring, substep);
    advance(y, vy, target.y(), spring, substep);
    position = {x, y};
    velocity = {vx, vy};
}

} // namespace vosk::DisplayFrameSpring
