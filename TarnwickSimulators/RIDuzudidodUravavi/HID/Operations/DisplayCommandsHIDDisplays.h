#pragma once

#include "RIDuzudidodUravavi/Displays/DisplayCommands.h"
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDDisplays.h"

#include <memory>

namespace riduzudidoduravavi {

// The HID operations' view of a simulator's display commands: the display
// target resolution, the digitizer target of a display chosen among
// several, the configuration tracker and the following of configurations.
class DisplayCommandsHIDDisplays : public SimulatorHIDDisplays {
public:
    // How often a send looks for a changed layout while it runs.
    static constexpr std::chrono::milliseconds observationPolling{50};

    explicit DisplayCommandsHIDDisplays(std::shared_ptr<DisplayCommands> commands) : m_commands(std::move(commands)) {}

    QCoro::Task<std::optional<SimulatorHIDRoutedDisplay>> routeDisplay(duzudevi::CancellationToken cancellation) override;
    std::optional<quint64> latestGeneration() const override;
    void confirm(const radureriredad::DisplaySelection& selection, const std::optional<SimulatorHIDRoutedDisplay>& display) const override;
    QCoro::Task<bool> changesFrom(quint64 generation, duzudevi::CancellationToken cancellation) override;

    // The transports' route and the clamping size of a routed display.
    static SimulatorHIDRoutedDisplay routedDisplay(RoutedDisplay<DigitizerRoute> routed);

private:
    std::shared_ptr<DisplayCommands> m_commands;
};

} // namespace riduzudidoduravavi
