#pragma once

#include <QPointF>

// The damped springs the browser's chrome steps once per display frame: each
// frame advances a spring by eight semi-implicit Euler substeps, so every
// frame costs the same whatever its length.
namespace vosk::DisplayFrameSpring {

inline constexpr int substepsPerFrame = 8;

// Stiffness k and damping coefficient c of the force -k(x - target) - c v.
struct Constants {
    double stiffness = 0;
    double damping = 0;
};

// For a response r (seconds) and a damping factor f: k = (2π/r)², c = f·2π/r.
Constants constants(double response, double dampingFactor);

// The substep for a frame that lasted the interval: 1/1920 s at 1/240 s or
// less, else an eighth of the interval, a longer interval than 1/30 s
// counting as 1/30 s (a stalled frame must not throw the spring).
double substep(double frameInterval);

// One frame: eight substeps, each velocity first, then position.
void advance(double& position, double& velocity, double target, Constants spring, double substep);
// The same for both coordinates of a point.
void advance(QPointF& position, QPointF& velocity, QPointF target, Constants spring, double substep);

} // namespace vosk::DisplayFrameSpring
