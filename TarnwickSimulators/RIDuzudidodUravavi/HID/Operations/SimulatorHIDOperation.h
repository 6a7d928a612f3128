#pragma once

#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDDelivery.h"
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDDisplayObservation.h"
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDDisplays.h"
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDOperationSink.h"

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace riduzudidoduravavi {

// The state of one HID send: it binds the touches to a display at the first
// touch, clamps touch points into that display, remembers what is held down
// (a finger, two fingers, a crown turn, the watch button) so a failure can
// release it, and hands each primitive event to the sink. Owned by the task
// of its send. While bound to a display it watches the layout; a change
// fails the next event or the finish.
class SimulatorHIDOperation {
public:
    // Without displays, touches go unrouted and unclamped.
    SimulatorHIDOperation(std::shared_ptr<SimulatorHIDDisplays> displays, radureriredad::DisplaySelection binding,
                          std::shared_ptr<SimulatorHIDOperationSink> sink);
    ~SimulatorHIDOperation();

    // The deliveries of the primitives the event holds, in order; a composite stops at its first failure.
    QCoro::Task<std::vector<SimulatorHIDDelivery>> deliver(SimulatorHIDEvent event, duzudevi::CancellationToken cancellation);
    // Drains through the sink when asked and something was sent, then routes
    // again and fails when the display changed during the send.
    QCoro::Task<> finish(bool flushPerEvent, duzudevi::CancellationToken cancellation);
    // Releases what is still held and drains, whatever the send's cancellation;
    // returns what those steps threw. Never fails.
    QCoro::Task<std::vector<std::exception_ptr>> cleanup();

    const OptionalHIDRoute& route() const;

private:
    QCoro::Task<std::vector<SimulatorHIDDelivery>> deliverPrimitive(SimulatorHIDEvent event, duzudevi::CancellationToken cancellation);
    QCoro::Task<> bindDisplay(duzudevi::CancellationToken cancellation);
    void startObservation(quint64 generation);
    QCoro::Task<> endObservation();
    // Records a change when the routing now gives another display than the bound one.
    void recordRouting(const std::optional<SimulatorHIDRoutedDisplay>& routed);
    // Throws nonFinitePoint for a point that is not a real position.
    HIDPoint clampPoint(HIDPoint point) const;
    // The event as it goes out, its release noted when it holds something down.
    SimulatorHIDEvent prepared(const SimulatorHIDEvent& requested);
    void forgetReleaseOf(const SimulatorHIDEvent& delivered);
    std::vector<SimulatorHIDEvent> pendingReleases() const;

    const std::shared_ptr<SimulatorHIDDisplays> m_displays;
    const radureriredad::DisplaySelection m_binding;
    const std::shared_ptr<SimulatorHIDOperationSink> m_sink;
    const std::shared_ptr<SimulatorHIDDisplayObservation> m_observation = std::make_shared<SimulatorHIDDisplayObservation>();
    duzudevi::CancellationToken m_observationStop;
    std::optional<QCoro::Task<>> m_observationTask;
    std::optional<quint64> m_generation;
    bool m_resolvedDisplay = false;
    std::optional<SimulatorHIDRoutedDisplay> m_display;
    OptionalHIDRoute m_route;
    std::optional<SimulatorHIDEvent> m_singleRelease;
    std::optional<SimulatorHIDEvent> m_twoFingerRelease;
    std::optional<SimulatorHIDEvent> m_crownRelease;
    std::optional<SimulatorHIDEvent> m_watchButtonRelease;
    bool m_needsFlush = false;
};

} // namespace riduzudidoduravavi
