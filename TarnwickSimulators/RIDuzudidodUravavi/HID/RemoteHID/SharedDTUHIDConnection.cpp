/*
 * Builds the shared handle through which several users reach one dtuhidd connection. The handle is
 * given two callables: an opener that looks up the simulator only when it runs, and a closer that
 * needs nothing but the connection.
 */
#include "RIDuzudidodUravavi/HID/RemoteHID/SharedDTUHIDConnection.h"

#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

namespace {

QCoro::Task<std::shared_ptr<SimulatorDTUHIDConnection>> openForSimulator(std::weak_ptr<Simulator> weakSimulator, QString serviceName,
                                                                          DTUHIDConnectionTiming timing)
{
    // The strong reference lives in the coroutine frame, so the simulator stays alive through all
    // of connect's attempts and pauses.
    const std::shared_ptr<Simulator> simulator = weakSimulator.lock();
    if (!simulator)
        throw WeakTargetError::simulator();
    co_return co_await SimulatorDTUHIDConnection::connect(SimulatorXPCConnector::simulator(*simulator), serviceName, duzudevi::CancellationToken(),
                                                          timing);
}

QCoro::Task<> cancelDTUHIDConnection(std::shared_ptr<SimulatorDTUHIDConnection> connection)
{
    connection->channel()->cancel();
    co_return;
}

} // namespace

SharedDTUHIDConnection sharedDTUHIDConnection(const std::shared_ptr<Simulator>& simulator, QString serviceName, DTUHIDConnectionTiming timing)
{
    std::weak_ptr<Simulator> weakSimulator = simulator;
    // The lambda is not a coroutine itself: it passes copies into openForSimulator's frame, so a
    // suspended opening does not depend on the lambda's captures.
    return SharedDTUHIDConnection([weakSimulator, serviceName, timing] { return openForSimulator(weakSimulator, serviceName, timing); },
                                  cancelDTUHIDConnection);
}

} // namespace riduzudidoduravavi
