#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceExchange.h"

#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"

namespace riduzudidoduravavi {

namespace {

SimulatorCoreDeviceError coreDeviceErrorForTransport(const SimulatorXPCError& error)
{
    switch (error.kind()) {
    case SimulatorXPCError::Kind::timedOut: return SimulatorCoreDeviceError::timedOut();
    case SimulatorXPCError::Kind::invalidated: return SimulatorCoreDeviceError::unavailable(QStringLiteral("the connection has been invalidated"));
    case SimulatorXPCError::Kind::peerUnavailable: break;
    }
    return SimulatorCoreDeviceError::unavailable(error.description());
}

} // namespace

QCoro::Task<XPCObject> exchangeOnChannel(std::shared_ptr<SimulatorXPCChannel> channel, XPCObject message, double timeout,
                                         duzudevi::CancellationToken cancellation)
{
    channel->activate([](SimulatorXPCEvent) { });
    std::exception_ptr failure;
    XPCObject reply;
    try {
        reply = co_await channel->requestWithDeadline(message, timeout, cancellation);
    } catch (const SimulatorXPCError& error) {
        failure = std::make_exception_ptr(coreDeviceErrorForTransport(error));
    } catch (...) {
        failure = std::current_exception();
    }
    channel->cancel();
    if (failure)
        std::rethrow_exception(failure);
    co_return reply;
}

} // namespace riduzudidoduravavi
