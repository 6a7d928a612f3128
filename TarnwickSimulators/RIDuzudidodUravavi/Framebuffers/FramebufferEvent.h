/*
 * Carries a change from the surface callbacks to the reader of an attachment's stream, as a kind
 * and the payload that belongs to it. The factories leave the fields of other kinds empty, so
 * readers should look at kind first.
 */
#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayConfiguration.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Framebuffers/IOSurface.h"

#include <optional>

namespace riduzudidoduravavi {

// One change of an attached screen.
struct FramebufferEvent {
    enum class Kind { surfaceChanged, configurationChanged, ended, frameRendered };

    Kind kind = Kind::frameRendered;
    IOSurface surface;                                          // surfaceChanged; null when the surface went away
    std::optional<SimulatorDisplayConfiguration> configuration; // configurationChanged
    std::optional<SimulatorDisplayError> endReason;             // ended

    // Null is a valid payload here, so an empty surface does not show which kind an event has.
    static FramebufferEvent surfaceChanged(IOSurface surface) { return {Kind::surfaceChanged, std::move(surface), {}, {}}; }
    static FramebufferEvent configurationChanged(SimulatorDisplayConfiguration configuration)
    {
        return {Kind::configurationChanged, nullptr, std::move(configuration), {}};
    }
    // Framebuffer sends this last, right before it finishes the channel.
    static FramebufferEvent ended(SimulatorDisplayError reason) { return {Kind::ended, nullptr, {}, std::move(reason)}; }
    static FramebufferEvent frameRendered() { return {Kind::frameRendered, nullptr, {}, {}}; }
};

} // namespace riduzudidoduravavi
