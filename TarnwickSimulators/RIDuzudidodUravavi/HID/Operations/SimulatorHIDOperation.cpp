/*
 * Carries out one HID send from the first event to the release of whatever is still held. deliver
 * breaks composites into primitives, and each primitive is bound if it is a touch, prepared,
 * checked and sent. The first touch fixes display and route for the rest of the send and starts a
 * task that watches the layout; that task reports only through m_observation, which is read before
 * each event. finish ends a send that went well, and cleanup sends the releases still noted. Apart
 * from m_observation the state has no lock, so calls must not overlap.
 */
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDOperation.h"

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"

#include <algorithm>
#include <cmath>

namespace riduzudidoduravavi {

namespace {

// These are the kinds that carry points. Only they cause a binding, so a send of buttons alone
// never asks for a display.
bool isTouchLike(const SimulatorHIDEvent& event)
{
    return event.kind() == SimulatorHIDEvent::Kind::touch || event.kind() == SimulatorHIDEvent::Kind::twoFingerTouch;
}

bool isRelease(SimulatorHIDDirection direction) { return direction == SimulatorHIDDirection::up; }

// Runs beside the operation until the layout leaves the bound generation or the operation stops it.
QCoro::Task<> observeDisplays(std::shared_ptr<SimulatorHIDDisplays> displays, quint64 generation,
                              std::shared_ptr<SimulatorHIDDisplayObservation> observation, duzudevi::CancellationToken stop)
{
    // The arguments are taken by value, so this coroutine keeps its own share of displays and
    // observation while it waits. A watch that ends without a change records nothing.
    const bool changed = co_await displays->changesFrom(generation, stop);
    if (changed)
        observation->recordChange();
}

} // namespace

SimulatorHIDOperation::SimulatorHIDOperation(std::shared_ptr<SimulatorHIDDisplays> displays, radureriredad::DisplaySelection binding,
                                             std::shared_ptr<SimulatorHIDOperationSink> sink)
    : m_displays(std::move(displays))
    , m_binding(std::move(binding))
    , m_sink(std::move(sink))
{
}

// A destructor cannot await, so it only asks the watch to stop; endObservation is the way to wait
// for its end.
SimulatorHIDOperation::~SimulatorHIDOperation() { m_observationStop.cancel(); }

const OptionalHIDRoute& SimulatorHIDOperation::route() const { return m_route; }

QCoro::Task<std::vector<SimulatorHIDDelivery>> SimulatorHIDOperation::deliver(SimulatorHIDEvent event, duzudevi::CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    const SimulatorHIDEvent::Composite* composite = event.as<SimulatorHIDEvent::Composite>();
    if (!composite)
        co_return co_await deliverPrimitive(event, cancellation);
    std::vector<SimulatorHIDDelivery> deliveries;
    // Nested composites are walked depth first: a touch, a composite of two buttons and another
    // touch give four deliveries in that order. If an element throws, the deliveries gathered so
    // far are lost to the caller, but the noted releases remain for cleanup.
    for (const SimulatorHIDEvent& element : composite->events) {
        std::vector<SimulatorHIDDelivery> delivered = co_await deliver(element, cancellation);
        deliveries.insert(deliveries.end(), delivered.begin(), delivered.end());
    }
    co_return deliveries;
}

QCoro::Task<std::vector<SimulatorHIDDelivery>> SimulatorHIDOperation::deliverPrimitive(SimulatorHIDEvent event,
                                                                                      duzudevi::CancellationToken cancellation)
{
    // Binding must precede prepared, which clamps against the size of the bound display.
    if (isTouchLike(event))
        co_await bindDisplay(cancellation);
    const SimulatorHIDEvent delivered = prepared(event);
    cancellation.throwIfCancelled();
    // The last look before sending. A recorded layout change stops buttons and crown turns too,
    // not just touches.
    m_observation->throwIfFailed();
    co_await m_sink->send(delivered, m_route, cancellation);
    // Reached only when the send did not throw. A release that failed to go out therefore stays
    // noted, and cleanup tries it again.
    m_needsFlush = true;
    forgetReleaseOf(delivered);
    // On a display 390 points wide and 844 high, a touch at (400, 100) goes out at (390, 100) and
    // is reported as clamped with those bounds.
    if (delivered != event && m_display)
        co_return std::vector{SimulatorHIDDelivery::clamped(event, delivered, QSizeF(m_display->pointWidth, m_display->pointHeight))};
    co_return std::vector{SimulatorHIDDelivery::unchanged(delivered)};
}

QCoro::Task<> SimulatorHIDOperation::bindDisplay(duzudevi::CancellationToken cancellation)
{
    // Later touches keep the first binding and only learn here whether the layout has changed
    // since.
    if (m_resolvedDisplay) {
        m_observation->throwIfFailed();
        co_return;
    }
    if (m_displays) {
        m_display = co_await m_displays->routeDisplay(cancellation);
        if (m_display)
            m_route = m_display->route;
        // Asked even when m_display is empty, so that falling back to unrouted touches is also
        // held against the selection.
        m_displays->confirm(m_binding, m_display);
        m_generation = m_displays->latestGeneration();
    }
    cancellation.throwIfCancelled();
    // Set only after routing and confirmation went through; after a throw further up, the next
    // touch starts the routing again.
    m_resolvedDisplay = true;
    // Without a generation there is nothing for the watch to compare with. finish still checks the
    // display itself in that case.
    if (m_display && m_generation)
        startObservation(*m_generation);
    m_observation->throwIfFailed();
}

void SimulatorHIDOperation::startObservation(quint64 generation)
{
    m_observationTask.emplace(observeDisplays(m_displays, generation, m_observation, m_observationStop));
}

QCoro::Task<> SimulatorHIDOperation::endObservation()
{
    if (!m_observationTask)
        co_return;
    // Cancelling lets changesFrom return, and the await below then makes sure the watch records
    // nothing after this method.
    m_observationStop.cancel();
    QCoro::Task<> observation = std::move(*m_observationTask);
    // Emptied before the await, so a second call, such as cleanup after finish, returns at once
    // instead of awaiting a task that was moved from.
    m_observationTask.reset();
    co_await std::move(observation);
}

void SimulatorHIDOperation::recordRouting(const std::optional<SimulatorHIDRoutedDisplay>& routed)
{
    // Losing the display altogether counts as a change, just like being routed to another one.
    if (!routed || !m_display || !routed->sameDisplay(*m_display))
        m_observation->recordChange();
}

HIDPoint SimulatorHIDOperation::clampPoint(HIDPoint point) const
{
    // Checked even without a display. NaN would also slip through the clamping below, because
    // every comparison with it is false.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        throw SimulatorDisplayInteractionError::nonFinitePoint(QPointF(point.x, point.y));
    if (!m_display)
        return point;
    // Both ends are included: for a width of 390, -5 becomes 0, 390 stays and 400 becomes 390.
    return {std::min(std::max(point.x, 0.0), m_display->pointWidth), std::min(std::max(point.y, 0.0), m_display->pointHeight)};
}

SimulatorHIDEvent SimulatorHIDOperation::prepared(const SimulatorHIDEvent& requested)
{
    if (const auto* touch = requested.as<SimulatorHIDEvent::Touch>()) {
        const HIDPoint point = clampPoint({touch->x, touch->y});
        // Every touch that is not a release replaces the noted one, so after a drag the finger is
        // lifted at its last clamped position and not where it first went down.
        if (!isRelease(touch->direction))
            m_singleRelease = SimulatorHIDEvent::touch(SimulatorHIDDirection::up, point.x, point.y, touch->edge);
        return SimulatorHIDEvent::touch(touch->direction, point.x, point.y, touch->edge);
    }
    if (const auto* touch = requested.as<SimulatorHIDEvent::TwoFingerTouch>()) {
        const HIDPoint finger1 = clampPoint(touch->finger1);
        const HIDPoint finger2 = clampPoint(touch->finger2);
        if (!isRelease(touch->direction))
            m_twoFingerRelease = SimulatorHIDEvent::twoFingerTouch(SimulatorHIDDirection::up, finger1, finger2);
        return SimulatorHIDEvent::twoFingerTouch(touch->direction, finger1, finger2);
    }
    // The release is noted before the press is sent, so a press the transport
    // refuses is released (and refused) again by the cleanup.
    if (const auto* button = requested.as<SimulatorHIDEvent::WatchButton>(); button && !isRelease(button->direction))
        m_watchButtonRelease = SimulatorHIDEvent::watchButton(SimulatorHIDDirection::up, button->button);
    if (const auto* crown = requested.as<SimulatorHIDEvent::Crown>(); crown && !isRelease(crown->direction))
        m_crownRelease = SimulatorHIDEvent::crown(SimulatorHIDDirection::up, 0);
    return requested;
}

// Each kind clears only its own note: lifting a single touch leaves a held pair of fingers, crown
// or watch button pending.
void SimulatorHIDOperation::forgetReleaseOf(const SimulatorHIDEvent& delivered)
{
    if (const auto* touch = delivered.as<SimulatorHIDEvent::Touch>(); touch && isRelease(touch->direction))
        m_singleRelease.reset();
    if (const auto* touch = delivered.as<SimulatorHIDEvent::TwoFingerTouch>(); touch && isRelease(touch->direction))
        m_twoFingerRelease.reset();
    if (const auto* button = delivered.as<SimulatorHIDEvent::WatchButton>(); button && isRelease(button->direction))
        m_watchButtonRelease.reset();
    if (const auto* crown = delivered.as<SimulatorHIDEvent::Crown>(); crown && isRelease(crown->direction))
        m_crownRelease.reset();
}

QCoro::Task<> SimulatorHIDOperation::finish(bool flushPerEvent, duzudevi::CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    if (flushPerEvent && m_needsFlush) {
        // Cleared before the await, so a drain that throws is not repeated by cleanup unless a
        // release is still pending.
        m_needsFlush = false;
        co_await m_sink->drain(cancellation);
    }
    cancellation.throwIfCancelled();
    // A send that bound no display has no layout to compare and skips this check.
    if (m_display && m_displays) {
        recordRouting(co_await m_displays->routeDisplay(cancellation));
        // Catches a layout that changed yet routes to the same display: bound at generation 4 and
        // now at 5 is a change. If either number is unknown, no verdict is drawn from it.
        if (const std::optional<quint64> latest = m_displays->latestGeneration(); m_generation && latest && *latest != *m_generation)
            m_observation->recordChange();
    }
    // The watch is ended before the final check, so whatever it recorded up to its end is still
    // thrown here.
    co_await endObservation();
    cancellation.throwIfCancelled();
    m_observation->throwIfFailed();
}

std::vector<SimulatorHIDEvent> SimulatorHIDOperation::pendingReleases() const
{
    std::vector<SimulatorHIDEvent> releases;
    // The order is fixed and does not follow the order of the presses.
    for (const std::optional<SimulatorHIDEvent>& release : {m_singleRelease, m_twoFingerRelease, m_crownRelease, m_watchButtonRelease}) {
        if (release)
            releases.push_back(*release);
    }
    return releases;
}

QCoro::Task<std::vector<std::exception_ptr>> SimulatorHIDOperation::cleanup()
{
    co_await endObservation();
    const std::vector<SimulatorHIDEvent> releases = pendingReleases();
    // A pending release is reason enough to drain, even when no earlier send succeeded.
    const bool drains = m_needsFlush || !releases.empty();
    // A token of its own: the releases go out even when the send was cancelled.
    const duzudevi::CancellationToken uncancelled;
    std::vector<std::exception_ptr> failures;
    for (const SimulatorHIDEvent& release : releases) {
        try {
            // m_observation is not consulted, so releases go out along the bound route even after
            // a layout change. Each has its own try, so one refusal does not hold back the rest.
            co_await m_sink->send(release, m_route, uncancelled);
        } catch (...) {
            failures.push_back(std::current_exception());
        }
    }
    if (drains) {
        try {
            co_await m_sink->drain(uncancelled);
        } catch (...) {
            failures.push_back(std::current_exception());
        }
    }
    co_return failures;
}

} // namespace riduzudidoduravavi
