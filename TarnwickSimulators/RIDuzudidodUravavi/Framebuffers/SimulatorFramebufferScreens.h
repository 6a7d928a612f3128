/*
 * Separates the lookup of display surfaces from its implementation on a Simulator, so callers can
 * be written against the interface alone.
 */
#pragma once

#include "RIDuzudidodUravavi/Framebuffers/FramebufferSurface.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// The two ways of finding a simulator's display surface.
class FramebufferScreens {
public:
    virtual ~FramebufferScreens() = default;
    // Synchronous and without a token, so unlike surface() it cannot be cancelled.
    virtual std::shared_ptr<FramebufferSurface> mainScreenSurface() = 0;
    virtual QCoro::Task<std::shared_ptr<FramebufferSurface>> surface(QString uniqueID, duzudevi::CancellationToken cancellation) = 0;
};

// A simulator's display surfaces through its renderables.
class SimulatorFramebufferScreens : public FramebufferScreens {
public:
    explicit SimulatorFramebufferScreens(std::shared_ptr<Simulator> simulator)
        : m_simulator(std::move(simulator))
    {
    }

    std::shared_ptr<FramebufferSurface> mainScreenSurface() override;
    QCoro::Task<std::shared_ptr<FramebufferSurface>> surface(QString uniqueID, duzudevi::CancellationToken cancellation) override;

private:
    // Shared ownership matters because a following surface can hold this object in its locate
    // callback long after the connect has finished.
    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
