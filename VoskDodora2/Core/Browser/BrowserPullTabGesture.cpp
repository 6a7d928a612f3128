/*
 * Settles one finger's drag into a mode on the first sample past the press slop and keeps it until
 * release, except that a pull can become a lift. dragChanged picks and follows the mode; dragEnded
 * and touchLost take it out and act on it, so the second of the two finds none. The hold timer
 * waits only while no mode is chosen, and once it fires the touch's remaining samples are ignored.
 * A lift's motion is left to BrowserDismissDrag.
 */
#include "Core/Browser/BrowserPullTabGesture.h"

#include "Core/Browser/BrowserDismissDrag.h"

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

// A lift is a drag mostly downwards: more than this times its sideways part.
constexpr double liftSteepness = 1.4;
// A swipe confirms when let go this far right, or flung to end this far.
constexpr double confirmingSwipe = 10;
constexpr double confirmingFling = 40;
constexpr double releaseSpeedFactor = 4;
constexpr double shortestTab = 96;
constexpr double tallestTab = 282;

} // namespace

BrowserPullTabGesture::BrowserPullTabGesture(BrowserDismissDrag& dismiss, Actions actions, Haptics& haptics,
                                             DeferredWork::Schedule schedule, QObject* parent)
    : QObject(parent), m_dismiss(dismiss), m_actions(std::move(actions)), m_haptics(haptics), m_schedule(std::move(schedule))
{
}

double BrowserPullTabGesture::tabHeight(double pageHeight)
{
    // A page 200 high gives 164; 100 gives 64, raised to 96; 400 gives 364, cut to 282.
    return std::clamp(pageHeight + 4 - 40, shortestTab, tallestTab);
}

double BrowserPullTabGesture::maxPull(double roomWidth, double edge)
{
    return std::max(1.0, roomWidth - edge);
}

void BrowserPullTabGesture::dragChanged(const DragSample& drag)
{
    if (m_didHold)
        return;
    const double dx = drag.translation.x();
    const double dy = drag.translation.y();
    if (m_mode == Mode::none) {
        // Each axis is measured alone, so a drag of (5, 5) is still a press.
        if (std::max(std::abs(dx), std::abs(dy)) < pressSlop) {
            startHoldTimer();
            return;
        }
        cancelHoldTimer();
        chooseMode(drag);
    }
    if (m_mode == Mode::pulling && m_canEnd && dy >= liftDrop) {
        // The pull is released with zeros before the lift begins, and the lift takes over its
        // distance, capped: dx -150 with a maxPull of 120 gives an offset of -120.
        m_mode = Mode::none;
        if (m_actions.onRelease)
            m_actions.onRelease(0, 0, 0);
        const double pulled = std::min(dx < 0 ? -dx : 0.0, m_placement.maxPull);
        startLifting(true, -pulled, drag.location);
    }
    follow(drag);
}

void BrowserPullTabGesture::chooseMode(const DragSample& drag)
{
    // A new drag drops the question still owed by an earlier swipe that has not sprung back.
    m_confirmsAfterReturn = false;
    const double dx = drag.translation.x();
    const double dy = drag.translation.y();
    if (!m_canEnd) {
        m_mode = Mode::pulling;
        return;
    }
    // 30 down and 20 across lifts, since 30 exceeds 28; 25 down and 20 right is neither lift nor
    // swipe and ends as a pull.
    if (m_isResting && std::abs(dy) > liftSteepness * std::abs(dx)) {
        startLifting(false, 0, drag.location);
        return;
    }
    if (m_isResting && dx > 0 && std::abs(dy) < dx) {
        m_mode = Mode::swipingAway;
        return;
    }
    m_mode = Mode::pulling;
    m_dismiss.showTarget();
}

void BrowserPullTabGesture::startLifting(bool fromPull, double horizontalOffset, QPointF location)
{
    m_mode = Mode::lifting;
    m_dismiss.begin(fromPull, m_actions.onDrop, location, m_placement.midY, m_placement.tabHeight, horizontalOffset);
}

void BrowserPullTabGesture::follow(const DragSample& drag)
{
    const double dx = drag.translation.x();
    switch (m_mode) {
    case Mode::lifting:
        if (m_dismiss.phase() == BrowserDismissDrag::Phase::dragging) {
            // The sample is in window coordinates, the drag's finger in the overlay's; arming is
            // then judged from the finger just set.
            m_dismiss.setFinger(drag.location - m_dismiss.origin());
            m_dismiss.updateArming();
        }
        return;
    case Mode::swipingAway:
        // The tab moves two points for each of the finger's and stops at 40, reached at a dx of
        // 20.
        setAwayOffset(dx >= 0 ? std::min(2 * dx, awayLimit) : 0, std::nullopt);
        return;
    case Mode::pulling:
        if (m_actions.onPull)
            m_actions.onPull(dx);
        return;
    case Mode::none:
        return;
    }
}

void BrowserPullTabGesture::dragEnded(const DragSample& drag)
{
    cancelHoldTimer();
    // The hold has already answered this touch, so its release must not open the browser as a tap.
    if (m_didHold) {
        m_didHold = false;
        return;
    }
    const Mode mode = std::exchange(m_mode, Mode::none);
    switch (mode) {
    case Mode::lifting:
        m_dismiss.end(drag.location, m_canEnd);
        return;
    case Mode::swipingAway:
        springAwayBack(drag.translation.x() >= confirmingSwipe || drag.predictedTranslation.x() >= confirmingFling);
        return;
    case Mode::pulling:
        if (m_actions.onRelease)
            m_actions.onRelease(drag.translation.x(), drag.predictedTranslation.x(),
                                releaseSpeedFactor * (drag.predictedLocation.x() - drag.location.x()));
        m_dismiss.hideTarget();
        return;
    case Mode::none:
        // Moved less than a press's slop, and no hold fired: a tap.
        if (m_actions.onOpen)
            m_actions.onOpen();
        return;
    }
}

void BrowserPullTabGesture::touchLost()
{
    cancelHoldTimer();
    m_didHold = false;
    const Mode mode = std::exchange(m_mode, Mode::none);
    switch (mode) {
    case Mode::lifting:
        if (m_dismiss.phase() == BrowserDismissDrag::Phase::dragging)
            m_dismiss.returnToTab();
        return;
    case Mode::pulling:
        if (m_actions.onRelease)
            m_actions.onRelease(0, 0, 0);
        m_dismiss.hideTarget();
        return;
    case Mode::swipingAway:
        springAwayBack(false);
        return;
    case Mode::none:
        return;
    }
}

void BrowserPullTabGesture::awayReturned()
{
    // Taking the flag makes a swipe ask once at most; the conditions are checked again because
    // either may change during the spring.
    if (!std::exchange(m_confirmsAfterReturn, false))
        return;
    if (m_canEnd && m_isResting) {
        tapMedium();
        emit endAlertRequested();
    }
}

void BrowserPullTabGesture::startHoldTimer()
{
    // A waiting hold is not restarted by further small moves, so its time counts from the first
    // sample.
    if (m_holdTimer || !m_canEnd)
        return;
    const std::uint64_t hold = ++m_holds;
    m_holdTimer = hold;
    DeferredWork::runAfter(this, m_schedule, holdDuration, [this, hold] { holdFired(hold); });
}

void BrowserPullTabGesture::cancelHoldTimer()
{
    // This only forgets the number; the scheduled call still comes. If hold 1 was cancelled and
    // hold 2 waits, the call for 1 fails holdFired's comparison and does nothing.
    m_holdTimer.reset();
}

void BrowserPullTabGesture::holdFired(std::uint64_t hold)
{
    if (m_holdTimer != hold)
        return;
    m_holdTimer.reset();
    if (m_mode == Mode::pulling || m_mode == Mode::swipingAway)
        return;
    m_didHold = true;
    tapMedium();
    emit endMenuRequested();
}

void BrowserPullTabGesture::setAwayOffset(double offset, std::optional<ChromeSpring> spring)
{
    if (m_awayOffset == offset)
        return;
    m_awayOffset = offset;
    emit awayOffsetChanged(spring);
}

void BrowserPullTabGesture::springAwayBack(bool confirm)
{
    // Set before the offset changes, so that a listener calling awayReturned straight from the
    // signal finds it. An offset already at 0 would send no signal to prompt that call.
    m_confirmsAfterReturn = confirm;
    if (m_awayOffset == 0) {
        // Nothing to spring back: the return is complete at once.
        awayReturned();
        return;
    }
    setAwayOffset(0, tabSpring);
}

void BrowserPullTabGesture::tapMedium()
{
    m_haptics.tap(Haptics::Impact::medium);
}

} // namespace vosk
