/*
 * Turns a frame's time into the glow's look, with every size derived linearly from one pulse
 * value.
 */
#include "Core/Browser/AgentGlowPulse.h"

#include <cmath>
#include <numbers>

namespace vosk {

AgentGlowPulse AgentGlowPulse::at(duzudevi::Date frameTime, bool reduceMotion)
{
    if (reduceMotion)
        return ofPulse(steadyPulse);
    const double seconds = frameTime.secondsSinceReference();
    return ofPulse(0.5 + 0.5 * std::sin(2 * std::numbers::pi * seconds / periodSeconds));
}

AgentGlowPulse AgentGlowPulse::ofPulse(double pulse)
{
    // The steady pulse 0.6 gives outset 12.4, blur 32.8, opacity 0.76.
    return {pulse, 14 * pulse + 4, 18 * pulse + 22, 0.6 * pulse + 0.4};
}

} // namespace vosk
