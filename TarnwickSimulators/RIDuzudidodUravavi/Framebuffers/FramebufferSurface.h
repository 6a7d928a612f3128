#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayConfiguration.h"
#include "RIDuzudidodUravavi/Framebuffers/IOSurface.h"

#include <QUuid>

#include <functional>

namespace riduzudidoduravavi {

// A registrable screen surface: says which surface it shows now and calls
// back when it is replaced, when a frame was rendered and when the display
// configuration changes. The callbacks may run on any thread, also before
// registerCallbacks returns.
class FramebufferSurface {
public:
    using SurfaceChanged = std::function<void(const IOSurface& surfaceOrNull)>;
    using FrameRendered = std::function<void()>;
    using ConfigurationChanged = std::function<void(const SimulatorDisplayConfiguration&)>;

    virtual ~FramebufferSurface() = default;

    virtual IOSurface currentSurface() = 0;
    // Throws when the callbacks cannot be registered.
    virtual void registerCallbacks(const QUuid& token, SurfaceChanged ioSurfaceChanged, FrameRendered frameRendered,
                                   ConfigurationChanged configurationChanged) = 0;
    // Never fails; an unknown token is ignored.
    virtual void unregister(const QUuid& token) = 0;
};

} // namespace riduzudidoduravavi
