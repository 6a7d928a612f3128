/*
 * Runs one flight at a time through three stages: send() lays out the copy and hides the bubble,
 * bubbleFrameChanged() stores the target and launches or redirects a spring, and finish() clears
 * the flight and shows the bubble again. Delayed work is not cancelled here; it compares the
 * counters noted when it was scheduled with the current ones and does nothing when they differ.
 */
#include "Screens/SteerFlight/SteerSendFlight.h"

#include "Core/Application/DeferredWork.h"
#include "Views/Animation/TimedSpring.h"
#include "Screens/SteerFlight/FlightLabel.h"
#include "Screens/SteerFlight/FlightMotion.h"
#include "Screens/SteerFlight/FlightOutline.h"
#include "Views/Symbols/StandardColor.h"

#include <QTextEdit>

#include <cmath>

namespace vosk {
namespace {

bool isUsable(const QSizeF& size)
{
    return size.width() > 1 && size.height() > 1;
}

} // namespace

SteerSendFlight::SteerSendFlight(QObject* parent, Schedule schedule)
    : QObject(parent)
    , m_schedule(std::move(schedule))
{
}

SteerSendFlight::~SteerSendFlight()
{
    delete m_label.data();
    delete m_outline.data();
}

SteerSendFlight::State SteerSendFlight::state() const
{
    // The hidden id stays set during a flight, so the animator has to be checked first.
    if (m_animator)
        return State::flying;
    return m_hiddenSteerID ? State::waiting : State::idle;
}

void SteerSendFlight::send(const QString& text, const QUuid& id, QTextEdit* textView)
{
    // Clearing the old id first also means that sending the same id again still emits the change.
    finish(false);
    const QString trimmed = text.trimmed();
    const std::optional<QRectF> sourceFrame = trimmed.isEmpty() ? std::nullopt : FlightMotion::sourceFrame(textView);
    if (!sourceFrame)
        return;
    const FlightMotion::Copy copy
        = FlightMotion::liftOff(*textView, *sourceFrame, trimmed, FlightOutline::steerBorderAlpha);
    m_outline = copy.outline;
    m_label = copy.label;

    m_destination = {};
    m_flightDestination = {};
    setHiddenSteerID(id, false);
    const qint64 generation = ++m_generation;
    after(fallbackDelay, [this, generation] {
        // If no spring is running 1500 ms after the send, the bubble is shown again instead of
        // staying hidden.
        if (m_generation == generation && !m_animator)
            finish(false);
    });
}

void SteerSendFlight::bubbleFrameChanged(const QUuid& id, const QRectF& frame)
{
    if (m_hiddenSteerID != id || !m_label)
        return;
    // A repeated frame must not restart the settle delay or redirect the spring.
    if (!isUsable(frame.size()) || !std::isfinite(frame.top()) || frame == m_destination)
        return;
    m_destination = frame;
    // In flight a moved bubble is followed at once; before the launch the settle delay applies.
    if (m_animator)
        retarget();
    else
        scheduleLaunch();
}

void SteerSendFlight::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    DeferredWork::runAfter(this, m_schedule, delay, std::move(work));
}

// Each report pushes the launch back, so a bubble that is still moving into
// place (inserted, scrolled to) is flown to once, where it came to rest.
void SteerSendFlight::scheduleLaunch()
{
    // Reports at 0 and 30 ms give revisions 1 and 2: the timer at 40 ms finds 2 and returns, the
    // one at 70 ms launches.
    const qint64 revision = ++m_destinationRevision;
    const qint64 generation = m_generation;
    after(settleDelay, [this, generation, revision] {
        if (m_generation != generation || m_destinationRevision != revision || m_animator)
            return;
        m_flightDestination = m_destination;
        fly(m_flightDestination, launchDuration, launchDampingRatio);
    });
}

void SteerSendFlight::fly(const QRectF& target, std::chrono::milliseconds duration, double dampingRatio)
{
    if (!m_label || !m_outline)
        return;
    const QColor landedTextColor = standardColor(StandardColor::secondary, m_label->palette());
    TimedSpring* animator
        = FlightMotion::makeFlight(this, m_label, m_outline, target, duration, dampingRatio, landedTextColor);
    connect(animator, &QAbstractAnimation::finished, this, [this, animator] { land(animator); });
    m_animator = animator;
    animator->start();
}

// The views go on from wherever the running flight has brought them.
void SteerSendFlight::retarget()
{
    if (!m_animator || m_destination == m_flightDestination)
        return;
    m_flightDestination = m_destination;
    stopAnimator();
    fly(m_flightDestination, retargetDuration, retargetDampingRatio);
}

// Only the flight still held lands; one that a retarget or a finish stopped
// never reaches here. Desktops have no haptic engine, so the landing is
// silent.
void SteerSendFlight::land(const TimedSpring* animator)
{
    if (animator != m_animator)
        return;
    finish(true);
}

void SteerSendFlight::stopAnimator()
{
    TimedSpring* animator = m_animator;
    m_animator.clear();
    if (animator == nullptr)
        return;
    animator->disconnect(this);
    animator->stop();
    // finish() can run inside this spring's own finished signal, through land(), so the spring
    // must outlive the call.
    animator->deleteLater();
}

void SteerSendFlight::finish(bool fade)
{
    // Makes pending launch and fallback timers stale.
    ++m_generation;
    stopAnimator();
    // Locals take over the copies and the members are emptied before the signal below, so a
    // handler that reports a frame or sends again doesn't meet the old copies.
    const QPointer<FlightLabel> label = m_label;
    const QPointer<FlightOutline> outline = m_outline;
    m_label.clear();
    m_outline.clear();
    if (m_hiddenSteerID)
        setHiddenSteerID(std::nullopt, true);
    if (fade) {
        FlightMotion::fadeOutAndRemove(label, outline);
    } else {
        delete label.data();
        delete outline.data();
    }
}

void SteerSendFlight::setHiddenSteerID(std::optional<QUuid> id, bool animated)
{
    if (m_hiddenSteerID == id)
        return;
    m_hiddenSteerID = id;
    emit hiddenSteerIDChanged(animated);
}

} // namespace vosk
