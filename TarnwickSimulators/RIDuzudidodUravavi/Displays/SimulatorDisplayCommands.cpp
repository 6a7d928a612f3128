#include "RIDuzudidodUravavi/Displays/SimulatorDisplayCommands.h"

#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceEmptyInput.h"
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceStreamExchange.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceClient.h"
#include "RIDuzudidodUravavi/Displays/DisplayReading.h"
#include "RIDuzudidodUravavi/Displays/DisplayServiceIdentifiers.h"
#include "RIDuzudidodUravavi/Displays/DisplayTargetResolution.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayUpdatesProtocol.h"
#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"
#include "RIDuzudidodUravavi/HID/Touchscreens/SimulatorTouchscreenProtocol.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceExchange.h"

#include <cmath>
#include <limits>

namespace riduzudidoduravavi {

namespace {

QString identifier(const char* name)
{
    return QString::fromLatin1(name);
}

// The nearest whole number of pixels, 0 when it does not fit.
quint64 wholePixels(double pixels)
{
    const double rounded = std::round(pixels);
    if (!(rounded >= 0) || rounded > double(std::numeric_limits<quint64>::max()))
        return 0;
    return quint64(rounded);
}

} // namespace

std::shared_ptr<SimulatorDisplayCommands> SimulatorDisplayCommands::of(Simulator& simulator)
{
    const std::shared_ptr<Simulator> owner = simulator.shared_from_this();
    return simulator.commandCache().resolve<SimulatorDisplayCommands>(
        [&owner] { return std::make_shared<SimulatorDisplayCommands>(owner); });
}

SimulatorDisplayCommands::SimulatorDisplayCommands(const std::shared_ptr<Simulator>& simulator)
    : m_simulator(simulator)
{
}

std::shared_ptr<Simulator> SimulatorDisplayCommands::requireSimulator() const
{
    std::shared_ptr<Simulator> simulator = m_simulator.lock();
    if (!simulator)
        throw WeakTargetError::simulator();
    return simulator;
}

radureriredad::LoggerPointer SimulatorDisplayCommands::logger() const
{
    const std::shared_ptr<Simulator> simulator = m_simulator.lock();
    return simulator ? simulator->logger() : nullptr;
}

QCoro::Task<SimulatorDisplayReport> SimulatorDisplayCommands::report(duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<SimulatorDisplayCommands> self = shared_from_this();
    const std::shared_ptr<SimulatorCoreDeviceClient> client = requireSimulator()->coreDeviceClient();
    XPCObject reply;
    try {
        // A version that cannot be read is a device-control failure too, kept in the report.
        const XPCObject request = client->message(identifier(DisplayServiceIdentifiers::displayInfoAction), CoreDeviceEmptyInput());
        const std::shared_ptr<SimulatorXPCChannel> channel =
            SimulatorXPCChannel::create(client->connect(identifier(DisplayServiceIdentifiers::displayInfoFeature)), client->queue());
        reply = co_await exchangeOnChannel(channel, request, client->timeout(), std::move(cancellation));
    } catch (const SimulatorCoreDeviceError& error) {
        co_return SimulatorDisplayReport::failed(error);
    }
    co_return SimulatorDisplayProtocol::interpretReply(reply);
}

QCoro::Task<std::vector<SimulatorTouchscreen>> SimulatorDisplayCommands::touchscreens(duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<SimulatorDisplayCommands> self = shared_from_this();
    const std::shared_ptr<Simulator> simulator = requireSimulator();
    if (simulator->productFamily() == radureriredad::ProductFamily::appleTV)
        co_return std::vector<SimulatorTouchscreen>();
    const std::shared_ptr<SimulatorCoreDeviceClient> client = simulator->coreDeviceClient();
    const XPCObject request = XPCEncoder::encode(SimulatorTouchscreenProtocol::Request{});
    const std::shared_ptr<SimulatorXPCChannel> channel =
        SimulatorXPCChannel::create(client->connect(SimulatorTouchscreenProtocol::universalHIDFeature), client->queue());
    const XPCObject reply = co_await exchangeOnChannel(channel, request, client->timeout(), std::move(cancellation));
    co_return SimulatorTouchscreenProtocol::touchscreens(reply);
}

radureriredad::AsyncChannel<SimulatorDisplayReport> SimulatorDisplayCommands::reportPushes()
{
    const std::shared_ptr<SimulatorCoreDeviceClient> client = requireSimulator()->coreDeviceClient();
    const QUuid sideChannel = QUuid::createUuid();
    const XPCObject request = client->message(identifier(DisplayServiceIdentifiers::displayInfoUpdatesAction),
                                              SimulatorDisplayUpdatesProtocol::StreamInput{sideChannel});
    std::shared_ptr<SimulatorXPCChannel> channel =
        SimulatorXPCChannel::create(client->connect(identifier(DisplayServiceIdentifiers::displayInfoUpdatesFeature)), client->queue());
    return CoreDeviceStreamExchange<SimulatorDisplayReport>::open(
        std::move(channel), client->timeout(),
        [sideChannel](const XPCObject& message) { return SimulatorDisplayUpdatesProtocol::readPushedMessage(message, sideChannel); },
        request);
}

radureriredad::AsyncChannel<SimulatorDisplayConfiguration> SimulatorDisplayCommands::configurations()
{
    return DisplayReading::followConfigurations(shared_from_this(), followingInterval);
}

QCoro::Task<SimulatorDisplayConfiguration> SimulatorDisplayCommands::configuration(std::chrono::milliseconds settledWithin,
                                                                                   duzudevi::CancellationToken cancellation)
{
    return DisplayReading::settledConfiguration(shared_from_this(), settledWithin, std::move(cancellation));
}

QCoro::Task<SimulatorDisplayResolution> SimulatorDisplayCommands::resolveDisplayOnce(duzudevi::CancellationToken cancellation)
{
    return DisplayReading::resolveOnce(shared_from_this(), std::move(cancellation));
}

QCoro::Task<SimulatorDisplay> SimulatorDisplayCommands::activeDisplay(radureriredad::DisplaySelection selection,
                                                                      std::chrono::milliseconds settledWithin,
                                                                      duzudevi::CancellationToken cancellation)
{
    return DisplayTargetResolution::activeDisplay(shared_from_this(), std::move(selection), settledWithin, std::move(cancellation));
}

QCoro::Task<radureriredad::TargetDetail<std::vector<radureriredad::TargetDisplayDescription>>>
SimulatorDisplayCommands::displayDescriptions(duzudevi::CancellationToken cancellation)
{
    using Detail = radureriredad::TargetDetail<std::vector<radureriredad::TargetDisplayDescription>>;
    const std::shared_ptr<SimulatorDisplayCommands> self = shared_from_this();
    std::optional<SimulatorDisplayConfiguration> configuration;
    try {
        const DisplayRead read = co_await DisplayReading::settledRead(self, detailsSettling, cancellation);
        DisplayConfigurationTracker::Recorded recorded = self->m_configurationTracker.record(read);
        if (const auto* error = std::get_if<SimulatorCoreDeviceError>(&recorded.outcome))
            co_return Detail::failed(std::make_exception_ptr(*error));
        configuration = std::get<SimulatorDisplayConfiguration>(std::move(recorded.outcome));
    } catch (const duzudevi::CancelledError&) {
        throw;
    } catch (...) {
        co_return Detail::failed(std::current_exception());
    }
    if (!configuration->phase.settled)
        co_return Detail::failed(std::make_exception_ptr(SimulatorDisplayError::transitioning()));
    std::vector<radureriredad::TargetDisplayDescription> descriptions;
    for (const SimulatorDisplay& display : configuration->displays)
        descriptions.push_back(describeDisplay(display));
    co_return Detail::read(std::move(descriptions));
}

radureriredad::TargetDisplayDescription describeDisplay(const SimulatorDisplay& display)
{
    const QSizeF seen = display.size();
    return radureriredad::TargetDisplayDescription{display.uniqueID, display.name, display.isActive(), display.isIntegrated,
                                                   wholePixels(seen.width()), wholePixels(seen.height()), display.scale};
}

} // namespace riduzudidoduravavi
