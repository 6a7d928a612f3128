/*
 * Picks a HID transport for a simulator and opens it. A caller's request wins outright; otherwise
 * the host's CoreSimulator version decides between digitizer and Indigo messages. Failing to open
 * the chosen transport is passed on to the caller and does not fall back to the other one. Only
 * the extra Indigo part beside a digitizer may fail quietly.
 */
#include "RIDuzudidodUravavi/HID/Session/SimulatorHIDTransportChoice.h"

#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

namespace riduzudidoduravavi {

namespace {

// Only an Apple TV has a trackpad that the HID daemon does not carry; its
// Indigo part is a bonus, so failing to make one is no failure.
std::shared_ptr<SimulatorIndigoHIDTransport> indigoCompanion(const std::shared_ptr<Simulator>& simulator)
{
    if (simulator->productFamily() != radureriredad::ProductFamily::appleTV)
        return nullptr;
    // Every exception becomes a null pointer, which the caller reads as no companion, so the
    // digitizer already opened stays usable.
    try {
        return SimulatorIndigoHIDTransport::create(simulator);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

SimulatorHIDTransportType chosenTransportType(std::optional<SimulatorHIDTransportType> requested, const std::optional<QString>& coreSimulatorVersion)
{
    // A request skips the version test, even on a host whose version would have led to the other
    // transport.
    if (requested)
        return *requested;
    return isAtLeastCoreSimulator1155_4(coreSimulatorVersion) ? SimulatorHIDTransportType::dtuhid : SimulatorHIDTransportType::indigo;
}

QCoro::Task<SimulatorHIDTransport> negotiateHIDTransport(std::shared_ptr<Simulator> simulator, std::optional<SimulatorHIDTransportType> requested,
                                                         duzudevi::CancellationToken cancellation, DTUHIDConnectionTiming timing)
{
    const SimulatorHIDTransportType type = chosenTransportType(requested, hostCoreSimulatorVersion());
    // Held in an optional because SimulatorHIDTransport has no public constructor and so cannot be
    // declared empty and filled in later.
    std::optional<SimulatorHIDTransport> transport;
    if (type == SimulatorHIDTransportType::indigo) {
        transport = SimulatorHIDTransport::indigo(SimulatorIndigoHIDTransport::create(simulator));
    } else {
        // The digitizer is awaited before the companion is tried, so when it fails no Indigo
        // transport has been made for nothing.
        std::shared_ptr<SimulatorDigitizerHIDTransport> digitizer = co_await SimulatorDigitizerHIDTransport::create(simulator, cancellation, timing);
        std::shared_ptr<SimulatorIndigoHIDTransport> companion = indigoCompanion(simulator);
        transport = companion ? SimulatorHIDTransport::mixed(std::move(digitizer), std::move(companion)) : SimulatorHIDTransport::dtuhid(std::move(digitizer));
    }
    // The name logged is that of the chosen type, so a mixed transport is reported as dtuhid too.
    if (!requested)
        radureriredad::ControlCoreGlobalConfiguration::defaultLogger()->log(QStringLiteral("Negotiated the ") + name(type) + QStringLiteral(" HID transport"));
    co_return *transport;
}

} // namespace riduzudidoduravavi
