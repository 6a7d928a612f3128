#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceExchange.h"

#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"

#include "RADurerirEdad/Async/AsyncEvent.h"
#include "RADurerirEdad/Async/WithTimeout.h"

namespace riduzudidoduravavi {

namespace {

SimulatorXPCChannel::Reply completing(radureriredad::AsyncEvent<XPCObject> replied)
{
    return [replied](SimulatorXPCChannel::Outcome outcome) {
        if (const auto* reply = std::get_if<XPCObject>(&outcome))
            replied.happen(*reply);
        else
            replied.fail(std::make_exception_ptr(std::get<SimulatorXPCError>(outcome)));
    };
}

std::function<QCoro::Task<XPCObject>(duzudevi::CancellationToken)> waitingFor(radureriredad::AsyncEvent<XPCObject> replied)
{
    return [replied](duzudevi::CancellationToken inner) { return replied.wait(std::move(inner)); };
}

std::function<std::exception_ptr()> timedOutError()
{
    return [] { return std::make_exception_ptr(SimulatorXPCError::timedOut()); };
}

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
    const radureriredad::AsyncEvent<XPCObject> replied;
    std::exception_ptr failure;
    XPCObject reply;
    try {
        cancellation.throwIfCancelled();
        channel->request(message, completing(replied));
        std::function<QCoro::Task<XPCObject>(duzudevi::CancellationToken)> operation = waitingFor(replied);
        std::function<std::exception_ptr()> timedOut = timedOutError();
        reply = co_await radureriredad::withTimeout<XPCObject>(timeout, std::move(timedOut), std::move(operation), cancellation);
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
