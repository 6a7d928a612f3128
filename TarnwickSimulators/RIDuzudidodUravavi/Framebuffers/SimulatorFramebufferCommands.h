#pragma once

#include "RIDuzudidodUravavi/Framebuffers/Framebuffer.h"

#include "RADurerirEdad/Targets/DisplaySelection.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Where the service gets a simulator's screen: the surface of the selected
// display, wrapped so it keeps following that display (or the active one)
// while the configuration changes.
class SimulatorFramebufferCommands {
public:
    explicit SimulatorFramebufferCommands(std::shared_ptr<Simulator> simulator)
        : m_simulator(std::move(simulator))
    {
    }

    static radureriredad::DisplaySelection defaultDisplay() { return radureriredad::DisplaySelection::active(); }

    // Not yet attached. For the active display every failure but a
    // cancellation falls back to the main screen, with a log line.
    QCoro::Task<std::shared_ptr<Framebuffer>> connect(radureriredad::DisplaySelection display, duzudevi::CancellationToken cancellation);

private:
    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
