/*
 * Finds surfaces through SimDisplayRenderableSurface, at once for the main screen and as an
 * awaited task for a display ID.
 */
#include "RIDuzudidodUravavi/Framebuffers/SimulatorFramebufferScreens.h"

#include "RIDuzudidodUravavi/Framebuffers/SimDisplayRenderableSurface.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

std::shared_ptr<FramebufferSurface> SimulatorFramebufferScreens::mainScreenSurface()
{
    return SimDisplayRenderableSurface::forMainScreen(*m_simulator, m_simulator->logger());
}

QCoro::Task<std::shared_ptr<FramebufferSurface>> SimulatorFramebufferScreens::surface(QString uniqueID, duzudevi::CancellationToken cancellation)
{
    // The copy keeps the simulator alive for the whole lookup, even if this object is released
    // meanwhile.
    const std::shared_ptr<Simulator> simulator = m_simulator;
    co_return co_await SimDisplayRenderableSurface::forDisplay(std::move(uniqueID), simulator, std::move(cancellation));
}

} // namespace riduzudidoduravavi
