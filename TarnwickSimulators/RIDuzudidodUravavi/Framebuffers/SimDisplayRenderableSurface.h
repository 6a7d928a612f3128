#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDisplayRenderable.h"
#include "RIDuzudidodUravavi/Framebuffers/FramebufferSurface.h"

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/SerialQueue.h"

#include <QCoroTask>

#include <memory>

namespace riduzudidoduravavi {

class Simulator;
namespace coresim {
class SimDevice;
}

// The screen surface of one display renderable of a booted simulator. It
// registers in the new style when the renderable is a screen, else in the
// old style; the renderable keeps the callbacks by token, so unregister()
// must run before the surface object is released.
class SimDisplayRenderableSurface : public FramebufferSurface {
public:
    static constexpr double screensReportSeconds = 5.0;

    // renderable: a SimDisplayIOSurfaceRenderable that is also a SimDisplayRenderable.
    SimDisplayRenderableSurface(std::shared_ptr<radureriredad::RuntimeObject> renderable, radureriredad::LoggerPointer logger);

    // The main display's renderable (display class 0), else the first other
    // display as a fallback; throws FramebufferError::mainScreenSurfaceNotFound.
    static std::shared_ptr<SimDisplayRenderableSurface> forMainScreen(Simulator& simulator, radureriredad::LoggerPointer logger);
    // The same lookup on a device.
    static std::shared_ptr<SimDisplayRenderableSurface> forMainScreenOf(const coresim::SimDevice& device, radureriredad::LoggerPointer logger);
    // The one screen that reports the unique ID, logging through the simulator's logger.
    static QCoro::Task<std::shared_ptr<SimDisplayRenderableSurface>> forDisplay(QString uniqueID, std::shared_ptr<Simulator> simulator,
                                                                                 duzudevi::CancellationToken cancellation);

    IOSurface currentSurface() override;
    void registerCallbacks(const QUuid& token, SurfaceChanged ioSurfaceChanged, FrameRendered frameRendered,
                           ConfigurationChanged configurationChanged) override;
    void unregister(const QUuid& token) override;

private:
    bool registerScreenCallbacks(const QUuid& token, const SurfaceChanged& ioSurfaceChanged, const FrameRendered& frameRendered);
    void registerSurfaceCallbacks(const QUuid& token, const SurfaceChanged& ioSurfaceChanged, const FrameRendered& frameRendered);

    std::shared_ptr<radureriredad::RuntimeObject> m_renderable;
    coresim::SimDisplayIOSurfaceRenderable* m_surfaceRenderable;
    radureriredad::LoggerPointer m_logger;
    std::shared_ptr<duzudevi::SerialQueue> m_callbackQueue;
};

// Screens a screen adapter lists: the first of its completion, the time
// limit and its failure wins. Throws SimulatorDisplayError::screensNotReported.
QCoro::Task<std::vector<std::shared_ptr<radureriredad::RuntimeObject>>> reportedScreens(
    double timeoutSeconds,
    std::function<void(std::function<void(const std::vector<std::shared_ptr<radureriredad::RuntimeObject>>&)>)> enumerate,
    duzudevi::CancellationToken cancellation);

} // namespace riduzudidoduravavi
