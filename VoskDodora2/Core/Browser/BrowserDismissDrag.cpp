/*
 * Runs the drag that pulls the browser's tab off the edge as a bubble and either drops it on a
 * target or lets it spring home. begin() moves the phase from idle or returning to dragging and
 * starts the frame driver; end() chooses dropping or returning. From then on advance() does the
 * work frame by frame, moving centre, morph and presence with springs until the bubble is home or
 * swallowed. reset() stops the driver and restores idle. The setters signal real changes only, and
 * setGeometry() and updateTarget() must have run before positions make sense.
 */
#include "Core/Browser/BrowserDismissDrag.h"

#include "Core/Browser/DisplayFrameSpring.h"
#include "Core/Browser/PreciseFrameDriver.h"
#include "Core/Haptics/SilentHaptics.h"

#include <QLineF>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

using DisplayFrameSpring::Constants;
using Impact = Haptics::Impact;

// The first frame of a drag has no frame before it to measure from.
constexpr double firstFrameInterval = 1.0 / 120;
// The tab as the bubble starts: it hangs 48 points past the overlay's edge.
constexpr double tabWidth = 80;
constexpr double tabInsideOverlay = 32;
constexpr double targetAboveBottom = 86;
// Over its last 110 points home the returning bubble turns back into the tab.
constexpr double reshapeDistance = 110;
// The target swallows the bubble once it is this close.
constexpr double swallowDistance = 14;
// A spring towards zero only creeps up on it, so the bubble counts as swallowed below this value
// instead of at exactly 0.
constexpr double droppedPresence = 0.04;
constexpr std::chrono::milliseconds targetLingers{240};
constexpr std::chrono::milliseconds targetFades{380};

const Constants morphSpring = DisplayFrameSpring::constants(0.30, 1.48);
// Critically damped: the bubble shrinks away without a bounce.
const Constants presenceSpring = DisplayFrameSpring::constants(0.24, 2.0);

double distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

double length(QPointF vector)
{
    return std::hypot(vector.x(), vector.y());
}

// Qt compares points and rectangles with a tolerance; a moving value must
// store every change, however small.
bool sameExactly(QPointF a, QPointF b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool sameExactly(const QRectF& a, const QRectF& b)
{
    return sameExactly(a.topLeft(), b.topLeft()) && a.width() == b.width() && a.height() == b.height();
}

} // namespace

BrowserDismissDrag::BrowserDismissDrag(QObject* parent)
    : BrowserDismissDrag(std::make_unique<PreciseFrameDriver>(), SilentHaptics::shared(), nullptr, parent)
{
}

BrowserDismissDrag::BrowserDismissDrag(std::unique_ptr<FrameDriver> driver, Haptics& haptics,
                                       DeferredWork::Schedule schedule, QObject* parent)
    : QObject(parent), m_driver(std::move(driver)), m_haptics(haptics), m_schedule(std::move(schedule))
{
}

// The frame callback captures this, so the driver must not tick again once destruction begins.
BrowserDismissDrag::~BrowserDismissDrag()
{
    m_driver->stop();
}

// Only stores the values. The target stays where it is until updateTarget() is called, while
// begin() and end() use the origin to turn locations into overlay coordinates.
void BrowserDismissDrag::setGeometry(QPointF origin, QSizeF size, double safeBottom)
{
    m_origin = origin;
    m_size = size;
    m_safeBottom = safeBottom;
}

// In an overlay of 400 by 800 with a safe bottom of 34 and no clearance, the centre is (200, 680).
void BrowserDismissDrag::updateTarget()
{
    setTargetCenter({m_size.width() * 0.5, m_size.height() - m_safeBottom - m_clearance - targetAboveBottom});
}

// Works only while idle, since a running drag manages the target itself. The haptics are prepared
// here as a drag may follow.
void BrowserDismissDrag::showTarget()
{
    if (m_phase != Phase::idle || m_isTargetShown)
        return;
    m_haptics.prepare(Impact::light);
    m_haptics.prepare(Impact::medium);
    setTargetShown(true, showSpring);
}

void BrowserDismissDrag::hideTarget()
{
    if (m_phase != Phase::idle || !m_isTargetShown)
        return;
    hideAndDisarm();
}

// Refused while dragging or dropping, and before the overlay has a width. Locations and tabCenterY
// come in the outer coordinates that m_origin is measured in.
void BrowserDismissDrag::begin(bool startedFromPull, DropAction onDrop, QPointF location, double tabCenterY,
                               double tabHeight, double horizontalOffset)
{
    if ((m_phase != Phase::idle && m_phase != Phase::returning) || !(m_size.width() > 0))
        return;
    // With a width of 400 the tab spans x 368 to 448, so its centre at 408 lies outside the
    // overlay. With an origin y of 100, a tabCenterY of 300 and a height of 120, its top is at
    // 140.
    setTabFrame({m_size.width() - tabInsideOverlay, tabCenterY - m_origin.y() - tabHeight * 0.5, tabWidth, tabHeight});
    if (m_phase == Phase::idle) {
        // A returning bubble grabbed again goes on from where it is.
        setCenter({m_tabFrame.center().x() + horizontalOffset, m_tabFrame.center().y()});
        m_velocity = {};
        setMorph(0);
        m_morphVelocity = 0;
    }
    setPresence(1);
    m_presenceVelocity = 0;
    m_hasDropped = false;
    m_finger = location - m_origin;
    m_onDrop = std::move(onDrop);
    setPhase(Phase::dragging);
    m_haptics.prepare(Impact::light);
    m_haptics.prepare(Impact::medium);
    m_haptics.prepare(Impact::rigid);
    if (startedFromPull)
        m_haptics.tap(Impact::medium, 0.8);
    else
        m_haptics.tap(Impact::light, 0.75);
    if (!m_isTargetShown)
        setTargetShown(true, showSpring);
    // Comes after the phase and finger are set, so a drag that begins near the target is armed at
    // once, before the first frame.
    updateArming();
    // Forgets the earlier frame time, so the first step uses firstFrameInterval and not the gap
    // since the last drag.
    m_lastTimestamp.reset();
    m_driver->start([this](const DisplayFrame& frame) { advance(frame.targetTimestamp); });
}

// Measures from the finger, not the bubble: an armed bubble is pulled onto the target, so its own
// distance would keep it armed. Arming and disarming have separate limits, and each is tested only
// in the state it can change, so a finger trembling at one limit does not flip the state back and
// forth.
void BrowserDismissDrag::updateArming()
{
    const double fromTarget = distance(m_finger, m_targetCenter);
    if (!m_isArmed && fromTarget < armingDistance) {
        setArmed(true, armSpring);
        m_haptics.tap(Impact::medium);
    } else if (m_isArmed && fromTarget > disarmingDistance) {
        setArmed(false, armSpring);
        m_haptics.tap(Impact::light, 0.55);
    }
}

// The release point is tested once more, so the last move can still arm or disarm. The driver
// keeps running afterwards, because both outcomes are played out by advance().
void BrowserDismissDrag::end(QPointF location, bool dropAllowed)
{
    if (m_phase != Phase::dragging)
        return;
    m_finger = location - m_origin;
    updateArming();
    if (dropAllowed && m_isArmed)
        setPhase(Phase::dropping);
    else
        returnToTab();
}

void BrowserDismissDrag::returnToTab()
{
    setPhase(Phase::returning);
    hideAndDisarm();
}

// Ends a drag or a return at once, without the spring home, and forgets the drop action without
// calling it.
void BrowserDismissDrag::cancel()
{
    switch (m_phase) {
    case Phase::idle:
        hideTarget();
        return;
    case Phase::dragging:
    case Phase::returning:
        // Must come before reset(): reset() disarms with no spring, and would then be the one to
        // signal the change. In this order it finds the bubble already disarmed and stays silent.
        hideAndDisarm();
        reset();
        return;
    case Phase::dropping:
        // A drop that has begun always completes.
        return;
    }
}

void BrowserDismissDrag::advance(double frameTime)
{
    const double interval = m_lastTimestamp ? frameTime - *m_lastTimestamp : firstFrameInterval;
    m_lastTimestamp = frameTime;
    const double substep = DisplayFrameSpring::substep(interval);
    if (m_phase == Phase::idle)
        return;
    advanceCenter(substep);
    advanceMorph(substep);
    // Tested after the springs have moved, so the frame that brings the bubble home also ends the
    // drag.
    if (m_phase == Phase::returning && isHome()) {
        reset();
        return;
    }
    if (m_phase == Phase::dropping) {
        // Once shrinking has begun, presence is below 1 and keeps falling even if the bubble
        // swings out past the swallow distance again.
        if (distance(m_center, m_targetCenter) < swallowDistance || m_presence < 1)
            advancePresence(substep);
        // m_hasDropped keeps the later frames, which run on until finishDrop(), from dropping a
        // second time.
        if (m_presence < droppedPresence && !m_hasDropped)
            runDropSequence();
    }
}

// Does not hide the target, so it must be hidden before this runs: returnToTab(), cancel() and the
// linger timer each do so. The morph and armed state jump to rest without a spring.
void BrowserDismissDrag::reset()
{
    m_driver->stop();
    m_lastTimestamp.reset();
    setPhase(Phase::idle);
    setArmed(false, std::nullopt);
    setMorph(0);
    m_morphVelocity = 0;
    setPresence(1);
    m_presenceVelocity = 0;
    m_velocity = {};
    m_onDrop = nullptr;
}

// The velocity is kept across phase changes, so a released or regrabbed bubble carries its
// momentum into the next spring.
void BrowserDismissDrag::advanceCenter(double substep)
{
    QPointF target = m_tabFrame.center();
    Constants spring;
    switch (m_phase) {
    case Phase::dragging:
        // A free bubble trails the finger closely; an armed one is pulled
        // into the target even while the finger still moves.
        target = m_isArmed ? m_targetCenter : m_finger;
        spring = m_isArmed ? DisplayFrameSpring::constants(0.24, 1.24) : DisplayFrameSpring::constants(0.11, 1.84);
        break;
    case Phase::returning:
        spring = DisplayFrameSpring::constants(0.36, 1.60);
        break;
    case Phase::dropping:
        target = m_targetCenter;
        spring = DisplayFrameSpring::constants(0.16, 1.72);
        break;
    case Phase::idle:
        return;
    }
    QPointF center = m_center;
    DisplayFrameSpring::advance(center, m_velocity, target, spring, substep);
    setCenter(center);
}

// Morph runs from 0, the tab, to 1, the bubble. While returning, its target falls with the
// distance home: 1 at 110 points or more, 0.5 at 55, and 0 at the tab.
void BrowserDismissDrag::advanceMorph(double substep)
{
    const double target =
        m_phase == Phase::returning ? std::min(1.0, distance(m_center, m_tabFrame.center()) / reshapeDistance) : 1.0;
    double morph = m_morph;
    DisplayFrameSpring::advance(morph, m_morphVelocity, target, morphSpring, substep);
    setMorph(morph);
}

void BrowserDismissDrag::advancePresence(double substep)
{
    double presence = m_presence;
    DisplayFrameSpring::advance(presence, m_presenceVelocity, 0.0, presenceSpring, substep);
    // A step may carry the value just below zero, which would be a negative presence, so it is
    // clamped.
    setPresence(std::max(0.0, presence));
}

// Position alone is not enough: a bubble swinging through home at speed, or one whose shape still
// lags behind, must go on moving, or reset() would cut it off with a visible jump.
bool BrowserDismissDrag::isHome() const
{
    return distance(m_center, m_tabFrame.center()) < 0.5 && length(m_velocity) < 12 && std::abs(m_morph) < 0.004
        && std::abs(m_morphVelocity) < 0.05;
}

void BrowserDismissDrag::runDropSequence()
{
    m_hasDropped = true;
    m_haptics.tap(Impact::rigid);
    ++m_takes;
    emit takesChanged(popSpring);
    if (m_onDrop) {
        // The action is taken out of the member before the call, so it cannot run twice and its
        // captures are released when this block ends. It must not delete this object, since the
        // lines below still use it.
        const DropAction onDrop = std::exchange(m_onDrop, nullptr);
        onDrop();
    }
    // Each drop has its own number, and the timers compare it, so one left from an earlier drop
    // does nothing. The phase stays dropping for 240 + 380 = 620 ms, during which begin() and
    // cancel() have no effect.
    const std::uint64_t drop = ++m_drops;
    DeferredWork::runAfter(this, m_schedule, targetLingers, [this, drop] {
        if (drop != m_drops || m_phase != Phase::dropping)
            return;
        setTargetShown(false, hideSpring);
        DeferredWork::runAfter(this, m_schedule, targetFades, [this, drop] { finishDrop(drop); });
    });
}

void BrowserDismissDrag::finishDrop(std::uint64_t drop)
{
    if (drop == m_drops && m_phase == Phase::dropping)
        reset();
}

void BrowserDismissDrag::hideAndDisarm()
{
    setTargetShown(false, hideSpring);
    setArmed(false, hideSpring);
}

// Like the setters below, it stores the value before signalling, so a slot reads the new state,
// and it stays silent when nothing changed.
void BrowserDismissDrag::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void BrowserDismissDrag::setCenter(QPointF center)
{
    if (sameExactly(m_center, center))
        return;
    m_center = center;
    emit centerChanged();
}

void BrowserDismissDrag::setMorph(double morph)
{
    if (m_morph == morph)
        return;
    m_morph = morph;
    emit morphChanged();
}

void BrowserDismissDrag::setPresence(double presence)
{
    if (m_presence == presence)
        return;
    m_presence = presence;
    emit presenceChanged();
}

// The spring is passed on with the signal and not stored. None means that the change comes without
// a spring, as from reset().
void BrowserDismissDrag::setArmed(bool isArmed, std::optional<ChromeSpring> spring)
{
    if (m_isArmed == isArmed)
        return;
    m_isArmed = isArmed;
    emit armedChanged(spring);
}

void BrowserDismissDrag::setTargetShown(bool isShown, std::optional<ChromeSpring> spring)
{
    if (m_isTargetShown == isShown)
        return;
    m_isTargetShown = isShown;
    emit targetShownChanged(spring);
}

void BrowserDismissDrag::setTabFrame(QRectF frame)
{
    if (sameExactly(m_tabFrame, frame))
        return;
    m_tabFrame = frame;
    emit tabFrameChanged();
}

// advanceCenter() reads this centre anew on every frame, so an armed or dropping bubble follows a
// target that moves.
void BrowserDismissDrag::setTargetCenter(QPointF center)
{
    if (sameExactly(m_targetCenter, center))
        return;
    m_targetCenter = center;
    emit targetCenterChanged();
}

} // namespace vosk
