#pragma once

#include "Foundation/Date.h"

namespace vosk {

// How the glow round a page the agent holds looks at one display frame: it
// breathes with a period of 2.6 s, and stands still at 0.6 with reduced
// motion. A pure function of the frame's time, so every panel pulses in step.
struct AgentGlowPulse {
    static constexpr double periodSeconds = 2.6;
    static constexpr double steadyPulse = 0.6;

    // 0...1 over a period.
    double pulse = 0;
    // How far the glow reaches past the shell on every side, in points.
    double outset = 0;
    double blurRadius = 0;
    double opacity = 0;

    static AgentGlowPulse at(duzudevi::Date frameTime, bool reduceMotion);
    static AgentGlowPulse ofPulse(double pulse);

    bool operator==(const AgentGlowPulse&) const = default;
};

} // namespace vosk
