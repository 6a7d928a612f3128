/*
 * Sends crown rotations as scroll events over a shared connection and groups them into gestures.
 * rotate() checks its input, obtains the connection, lets nextPhase() place the event in the
 * gesture, sends it and waits at a barrier. m_beganAt holds the interruption count at which the
 * open gesture began and is empty between gestures.
 */
#include "RIDuzudidodUravavi/HID/Crown/SimulatorCrownHIDTransport.h"

#include "RIDuzudidodUravavi/HID/Events/SimulatorCrownRotation.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include <cmath>

namespace riduzudidoduravavi {

SimulatorCrownHIDTransport::SimulatorCrownHIDTransport(const std::shared_ptr<Simulator>& simulator, DTUHIDConnectionTiming timing)
    : m_connection(sharedDTUHIDConnection(simulator, remotehid::scrollService, timing))
    , m_productFamily(simulator ? simulator->productFamily() : radureriredad::ProductFamily::unknown)
{
}

SimulatorCrownHIDTransport::SimulatorCrownHIDTransport(SharedDTUHIDConnection connection, radureriredad::ProductFamily productFamily)
    : m_connection(std::move(connection))
    , m_productFamily(productFamily)
{
}

// With a count of 3, the first event that is not up gives began and the next gives changed. If the
// count is then 4, the gesture is dropped with an exception, and the following event begins a new
// one.
ScrollPhase SimulatorCrownHIDTransport::nextPhase(SimulatorHIDDirection direction, std::int64_t interruptionCount)
{
    if (direction == SimulatorHIDDirection::up) {
        m_beganAt.reset();
        return ScrollPhase::ended;
    }
    if (!m_beganAt) {
        m_beganAt = interruptionCount;
        return ScrollPhase::began;
    }
    if (*m_beganAt == interruptionCount)
        return ScrollPhase::changed;
    m_beganAt.reset();
    throw SimulatorHIDError::dtuhidGestureInterrupted();
}

QCoro::Task<> SimulatorCrownHIDTransport::rotate(SimulatorHIDDirection direction, double delta)
{
    if (m_productFamily != radureriredad::ProductFamily::appleWatch)
        throw SimulatorHIDError::crownUnsupportedOnProductFamily(m_productFamily);
    if (!std::isfinite(delta))
        throw SimulatorCrownRotationError::notFinite(delta);
    const std::shared_ptr<SimulatorDTUHIDConnection> connection = co_await m_connection.connection(duzudevi::CancellationToken());
    m_established = connection;
    const ScrollPhase phase = nextPhase(direction, connection->interruptionCount());
    // The closing event carries no movement, so the delta passed with up is ignored, though it
    // must still be finite.
    const double movement = phase == ScrollPhase::ended ? 0.0 : delta;
    // C++ forbids co_await inside a catch handler, so the exception is kept until reset() has been
    // awaited.
    std::exception_ptr sendFailure;
    try {
        connection->send(IndigoScrollEvent::messageType, IndigoScrollEvent{{0, movement, 0}, phase, ScrollMomentum::undefined, ScrollTarget::digitalCrown});
    } catch (...) {
        sendFailure = std::current_exception();
    }
    if (sendFailure) {
        co_await reset();
        std::rethrow_exception(sendFailure);
    }
    co_await connection->channel()->sendBarrier();
}

QCoro::Task<> SimulatorCrownHIDTransport::reset()
{
    // Cleared before the first suspension, so a rotation arriving during the disconnect starts a
    // new gesture.
    m_beganAt.reset();
    m_established.reset();
    co_await m_connection.disconnect();
}

} // namespace riduzudidoduravavi
