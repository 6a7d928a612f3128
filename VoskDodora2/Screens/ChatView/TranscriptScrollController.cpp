/*
 * Turns scroll bar, wheel and resize events into one stored viewport and compares it with the next
 * to decide whether the offset must move. Range, value and size changes run through observe(),
 * which calls the anchoring, holding and snapping steps in order; those steps stand back while the
 * person scrolls. Changes of the screen come in through the reaction methods, which schedule a
 * scroll for later unless the snapshot rules it out. Settle runs, end holds and wheel windows have
 * a counter each, so that an outdated callback returns early.
 */
#include "Screens/ChatView/TranscriptScrollController.h"

#include "Core/Application/AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace vosk {

namespace {

// Counts from the first call, so a reading has meaning only as a difference from another one.
double uptimeSeconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

// The area must exist here, since its bar and viewport are used at once; later it may go first,
// which is why m_area is checked before use. Of the screen's functions, snapshot is called without
// a check and must be set, while the others may be empty.
TranscriptScrollController::TranscriptScrollController(QScrollArea* area, Screen screen, Environment environment,
                                                       QObject* parent)
    : QObject(parent)
    , m_area(area)
    , m_screen(std::move(screen))
    , m_environment(std::move(environment))
{
    QScrollBar* scrollBar = bar();
    connect(scrollBar, &QScrollBar::rangeChanged, this, [this] { observe(); });
    connect(scrollBar, &QScrollBar::valueChanged, this, [this] { observe(); });
    connect(scrollBar, &QScrollBar::sliderPressed, this, [this] {
        // Kept apart from the phase because a wheel window that runs out while the slider is held
        // must not end the interaction.
        m_sliderDown = true;
        setPhase(Phase::interacting);
    });
    connect(scrollBar, &QScrollBar::sliderReleased, this, [this] {
        m_sliderDown = false;
        setPhase(Phase::idle);
    });
    area->viewport()->installEventFilter(this);
    AppState* state = m_environment.appState ? m_environment.appState : &AppState::shared();
    // Stored back so that isAppActive() can use the pointer without choosing between the two
    // again.
    m_environment.appState = state;
    connect(state, &AppState::didEnterBackground, this, &TranscriptScrollController::rememberBeforeInactive);
    connect(state, &AppState::didBecomeActive, this, &TranscriptScrollController::restoreAfterActive);
}

TranscriptScrollController::~TranscriptScrollController()
{
    stopAnimation();
}

QScrollBar* TranscriptScrollController::bar() const
{
    return m_area->verticalScrollBar();
}

double TranscriptScrollController::uptime() const
{
    return m_environment.uptime ? m_environment.uptime() : uptimeSeconds();
}

bool TranscriptScrollController::isAppActive() const
{
    return m_environment.appState->isActive();
}

void TranscriptScrollController::later(std::chrono::milliseconds delay, std::function<void()> work)
{
    DeferredWork::runAfter(this, m_environment.schedule, delay, std::move(work));
}

// The content height is rebuilt from the bar: a maximum of 600 with 400 visible pixels gives 1000,
// so end() comes back to 600. Content that fits has a maximum of 0 and counts as being as tall as
// the viewport. Without an area all figures are zero.
TranscriptViewport TranscriptScrollController::currentViewport() const
{
    TranscriptViewport viewport;
    if (!m_area)
        return viewport;
    viewport.offset = bar()->value();
    viewport.visibleHeight = m_area->viewport()->height();
    // The scroll bar's range is the content's overhang.
    viewport.contentHeight = bar()->maximum() + viewport.visibleHeight;
    return viewport;
}

// Only scrolling by the person counts. A running animation leaves the phase alone, so it does not
// make the controller busy.
bool TranscriptScrollController::isBusy() const
{
    return m_phase == Phase::tracking || m_phase == Phase::interacting || m_phase == Phase::decelerating;
}

// Signals real changes only. The flag starts out true, so the settle run of the first chat begins
// without a signal.
void TranscriptScrollController::setSettling(bool settling)
{
    if (m_isSettlingAtEnd == settling)
        return;
    m_isSettlingAtEnd = settling;
    emit settlingChanged(settling);
}

void TranscriptScrollController::setPhase(Phase phase)
{
    const Phase old = m_phase;
    if (old == phase)
        return;
    // The new phase is stored before anything else runs, because snapToEnd() below does nothing
    // while the phase still counts as busy.
    m_phase = phase;
    if (phase == Phase::interacting) {
        stopAnimation();
        setSettling(false);
        if (m_screen.onTranscriptInteraction)
            m_screen.onTranscriptInteraction();
    }
    if (phase == Phase::idle && (old == Phase::interacting || old == Phase::decelerating)) {
        // Where the person let go decides whether later changes may move the transcript. This is
        // set before the snap, which reads it.
        m_isLeftAwayFromEnd = !m_isAtEnd;
        if (m_viewport)
            snapToEnd(*m_viewport);
    }
}

void TranscriptScrollController::setUserScrollLocked(bool locked)
{
    m_locked = locked;
    bar()->setEnabled(!locked);
}

bool TranscriptScrollController::eventFilter(QObject* watched, QEvent* event)
{
    if (m_area && watched == m_area->viewport()) {
        switch (event->type()) {
        case QEvent::Wheel: {
            if (m_locked)
                return true;
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // The phase changes before the area handles the wheel, so the observe() that the
            // scroll causes already sees the person scrolling and does not pull the offset back.
            setPhase(wheel->phase() == Qt::ScrollMomentum ? Phase::decelerating : Phase::interacting);
            // Each turn of the wheel makes the earlier timers stale, so the phase goes idle only
            // one full window after the last turn.
            const quint64 generation = ++m_wheelGeneration;
            later(wheelWindow, [this, generation] {
                if (generation == m_wheelGeneration && !m_sliderDown)
                    setPhase(Phase::idle);
            });
            break;
        }
        case QEvent::Resize:
            observe();
            break;
        case QEvent::MouseButtonRelease:
            // On the desktop there is no on-screen keyboard to close: the
            // composer keeps its focus.
            if (m_screen.onTranscriptInteraction)
                m_screen.onTranscriptInteraction();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Compares the bar's present figures with the stored viewport and reacts to the difference.
// Setting the offset in here makes the bar signal again; m_observing swallows that nested call,
// which would otherwise compare against a half-updated state. The first observation has nothing to
// compare with and is only stored.
void TranscriptScrollController::observe()
{
    if (m_observing || !m_area)
        return;
    m_observing = true;
    TranscriptViewport now = currentViewport();
    const std::optional<TranscriptViewport> old = m_viewport;

    const double visible = std::max(0.0, now.visibleHeight);
    if (visible != m_visibleHeight) {
        m_visibleHeight = visible;
        emit transcriptVisibleHeightChanged(visible);
    }
    if (old && old->contentHeight != now.contentHeight) {
        m_contentHeightChangedAt = uptime();
        // Runs before the end check and may correct now.offset, so content that grows under a
        // transcript resting at its end does not count as leaving the end.
        anchorSizeChange(*old, now);
    }
    const bool atEnd = now.isAtEnd();
    if (atEnd != m_isAtEnd) {
        m_isAtEnd = atEnd;
        // Only the person's own scrolling changes this mark; content that grows while nobody
        // scrolls does not.
        if (m_phase == Phase::interacting || m_phase == Phase::decelerating)
            m_isLeftAwayFromEnd = !atEnd;
    }
    if (!old)
        m_viewport = now;
    else if (*old != now) {
        applyViewportChange(*old, now);
        snapToEnd(now);
    }
    // Read afresh because the steps above may have moved the bar while their signals were ignored.
    m_viewport = currentViewport();
    m_isAtEnd = m_viewport->isAtEnd();
    m_observing = false;
}

void TranscriptScrollController::anchorSizeChange(const TranscriptViewport& old, TranscriptViewport& now)
{
    // Content that changes while the person reads further up stays where it is.
    if (isBusy() || m_isLeftAwayFromEnd || !m_screen.snapshot().anchorsSizeChangesAtBottom(m_isSettlingAtEnd))
        return;
    // Keeps the visible bottom's distance from the end.
    const double distance = std::max(0.0, old.end() - old.offset);
    // With 400 visible pixels, content of 1000 and offset 590, the distance is 10. When the
    // content grows to 1100, the end moves from 600 to 700 and the target becomes 690.
    const double target = std::min(now.top(), std::max(now.end() - distance, now.lowestOffset));
    if (std::abs(target - now.offset) > 0.5) {
        setOffset(target);
        now.offset = bar()->value();
    }
}

// Brings the offset to the end in two strengths. While a prompt is pending or a response awaited,
// it closes a gap on either side, unless the person left the end; otherwise it only pulls back an
// offset past the end. With the end at 600, an offset of 610 returns to 600 in both cases, while
// 300 stays in the second. A held end distance blocks it, since the hold decides the offset then.
void TranscriptScrollController::snapToEnd(const TranscriptViewport& viewport)
{
    if (isBusy() || m_heldEndDistance || !m_area)
        return;
    const double end = viewport.top();
    const double offset = bar()->value();
    const ChatTranscriptSnapshot snapshot = m_screen.snapshot();
    if (snapshot.pendingPromptAtEnd() || snapshot.isAwaitingResponse()) {
        if (offset > end + 0.5 || (!m_isLeftAwayFromEnd && std::abs(offset - end) > 0.5))
            setOffset(end);
    } else if (offset > end + 0.5) {
        setOffset(end);
    }
}

// Starts or continues a hold when the visible height changes. The hold remembers the figures from
// before the first change, so several resizes in a row are all measured against the same place and
// rounding does not add up.
void TranscriptScrollController::applyViewportChange(const TranscriptViewport& old, const TranscriptViewport& now)
{
    m_viewport = now;
    // Others decide the offset in these cases: the person, a settle run, a hidden entry, or the
    // restore after inactivity. Dropping the hold also leaves its pending release without effect.
    if (isBusy() || m_isSettlingAtEnd || m_screen.snapshot().flight.hiddenEntryIndex || m_offsetBeforeInactive
        || !isAppActive() || !m_area) {
        m_heldEndDistance.reset();
        return;
    }
    // Content that fits the viewport has no place to keep, so no hold starts for it.
    if (std::abs(now.visibleHeight - old.visibleHeight) > 0.5 && !m_heldEndDistance
        && m_visibleHeight + 1 < old.contentHeight) {
        m_heldEndDistance = std::max(0.0, old.contentHeight + old.bottomInset - (old.visibleHeight + old.offset));
        m_heldOffset = old.offset;
        // A hold can be dropped and a new one begun before the first release runs; the number
        // keeps that release from ending the new hold.
        const quint64 generation = ++m_endHoldGeneration;
        later(std::chrono::milliseconds(0), [this, generation] { releaseEndHold(generation); });
    }
    if (!m_heldEndDistance)
        return;
    // While the composer changes the visible height, the visible bottom
    // keeps its distance from the end; otherwise the offset stays.
    const bool followsComposer = m_screen.isComposerResizing && m_screen.isComposerResizing();
    // With content of 1000, offset 600 and the visible height going from 400 to 360, the held
    // distance is 0 and the end moves to 640. Following the composer gives 640, otherwise the
    // offset stays at 600.
    const double target = followsComposer
                              ? std::min(now.top(), std::max(now.end() - *m_heldEndDistance, now.lowestOffset))
                              : std::min(now.top(), std::max(m_heldOffset, now.lowestOffset));
    if (std::abs(target - now.offset) > 0.5)
        setOffset(target);
}

void TranscriptScrollController::releaseEndHold(quint64 generation)
{
    if (generation != m_endHoldGeneration || !m_heldEndDistance)
        return;
    const double distance = *m_heldEndDistance;
    // Cleared before any movement, since snapToEnd() returns at once while a distance is held.
    m_heldEndDistance.reset();
    if (isBusy() || !m_viewport || !m_area)
        return;
    const TranscriptViewport viewport = currentViewport();
    const double target = std::min(viewport.top(), std::max(viewport.end() - distance, viewport.lowestOffset));
    if (!m_screen.snapshot().flight.hiddenEntryIndex) {
        if (std::abs(bar()->value() - target) > 0.5)
            animateOffset(target, holdReleaseMilliseconds);
    } else {
        snapToEnd(viewport);
    }
}

void TranscriptScrollController::setChatID(const QString& chatID)
{
    if (m_chatID == chatID)
        return;
    // The stored id starts out unset, so the first call begins a settle run whatever id it brings.
    m_chatID = chatID;
    settleAtEnd();
}

void TranscriptScrollController::requestSettle()
{
    settleAtEnd();
}

void TranscriptScrollController::endSettleRun()
{
    setSettling(false);
}

// Jumps to the end at once and then again at every interval, because rows may still change their
// height after the first jump. The new run number retires the steps of an earlier run.
void TranscriptScrollController::settleAtEnd()
{
    const quint64 run = ++m_settleRun;
    setSettling(true);
    m_isLeftAwayFromEnd = false;
    scrollToEnd();
    const double startedAt = uptime();
    later(settleInterval, [this, run, startedAt] { this->settleStep(run, startedAt); });
}

void TranscriptScrollController::settleStep(quint64 run, double startedAt)
{
    if (run != m_settleRun || !m_isSettlingAtEnd)
        return;
    const ChatTranscriptSnapshot snapshot = m_screen.snapshot();
    // The streamed answer owns the stage.
    if (!snapshot.pendingPromptAtEnd() && snapshot.responseSlot && snapshot.responseSlot->fits(*snapshot.history)
        && snapshot.isProcessing) {
        setSettling(false);
        return;
    }
    scrollToEnd();
    const double now = uptime();
    // Ends once the content height has been quiet long enough, or at the time limit if it never
    // is. Content that last changes 0.25 s into a run lets it end at the step near 0.6 s, the
    // first to find 0.3 s of quiet.
    if (now - m_contentHeightChangedAt >= settleStableSeconds || now - startedAt >= settleLongestSeconds) {
        setSettling(false);
        return;
    }
    later(settleInterval, [this, run, startedAt] { this->settleStep(run, startedAt); });
}

void TranscriptScrollController::rememberBeforeInactive()
{
    const ChatTranscriptSnapshot snapshot = m_screen.snapshot();
    // While this is set, applyViewportChange() starts no hold, so resizes in the background do not
    // compete with the restore.
    m_offsetBeforeInactive = m_area ? std::optional<double>(bar()->value()) : std::nullopt;
    m_wasPinnedBeforeInactive
        = snapshot.pendingPromptAtEnd() || snapshot.isAwaitingResponse() || snapshot.isResponseSlotCurrent();
    m_wasAtEndBeforeInactive = m_isAtEnd;
}

// A transcript that was pinned and still is gets its old offset back, and one that rested at its
// end but no longer does settles there anew. The person's scrolling or a hidden entry rules out
// both. The remembered state is cleared in every case, so it serves one return only.
void TranscriptScrollController::restoreAfterActive()
{
    const ChatTranscriptSnapshot snapshot = m_screen.snapshot();
    if (!isBusy() && !snapshot.flight.hiddenEntryIndex) {
        const bool pinned
            = snapshot.pendingPromptAtEnd() || snapshot.isAwaitingResponse() || snapshot.isResponseSlotCurrent();
        if (m_wasPinnedBeforeInactive && pinned) {
            if (m_offsetBeforeInactive && m_area && std::abs(bar()->value() - *m_offsetBeforeInactive) > 0.5) {
                const TranscriptViewport viewport = currentViewport();
                // The content may have become shorter meanwhile: a remembered 600 becomes 550 if
                // that is now the largest offset.
                setOffset(std::min(std::max(*m_offsetBeforeInactive, viewport.lowestOffset), viewport.top()));
            }
        } else if (m_wasAtEndBeforeInactive && !m_isAtEnd
                   && !(snapshot.isResponseSlotCurrent() && snapshot.isProcessing) && !snapshot.flight.isSending) {
            settleAtEnd();
        }
    }
    m_offsetBeforeInactive.reset();
    m_wasPinnedBeforeInactive = false;
    m_wasAtEndBeforeInactive = false;
}

void TranscriptScrollController::scrollToBottom(bool animated, std::chrono::milliseconds delay)
{
    later(delay, [this, animated] {
        // The conditions are read when the delay is over, not when the scroll was asked for, so a
        // person who scrolls away in between is left in place.
        const ChatTranscriptSnapshot snapshot = m_screen.snapshot();
        if (snapshot.flight.hiddenEntryIndex || snapshot.isResponseSlotCurrent() || m_isLeftAwayFromEnd)
            return;
        if (!animated) {
            scrollToEnd();
            return;
        }
        // Lays out new rows first, since the animation's end value is fixed when it starts and
        // would otherwise miss them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        animateOffset(currentViewport().top(), scrollAnimationMilliseconds);
    });
}

void TranscriptScrollController::scrollToEnd()
{
    if (!m_area)
        return;
    stopAnimation();
    // Rows added in this turn of the event loop are laid out first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    setOffset(currentViewport().top());
}

void TranscriptScrollController::setOffset(double offset)
{
    // The bar holds whole pixels, so callers ignore differences of up to half a pixel; otherwise a
    // fractional target could be set again and again. The bar signals a changed value at once,
    // which leads back into observe().
    bar()->setValue(int(std::lround(offset)));
}

void TranscriptScrollController::animateOffset(double offset, int milliseconds)
{
    stopAnimation();
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(milliseconds);
    animation->setStartValue(double(bar()->value()));
    animation->setEndValue(offset);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_area)
            setOffset(value.toDouble());
    });
    m_animation = animation;
    // The animation deletes itself after it stops, and the guarded pointer then becomes null, so
    // stopAnimation() can be called at any time.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TranscriptScrollController::stopAnimation()
{
    if (m_animation)
        m_animation->stop();
}

void TranscriptScrollController::historyCountChanged(qsizetype, qsizetype to)
{
    const ChatTranscriptSnapshot snapshot = m_screen.snapshot();
    // The newest entry has index to - 1, so with 5 entries a taken index of 4 means that the
    // flight already accounts for the new entry and no scroll is needed.
    if (snapshot.isResponseSlotCurrent() || snapshot.flight.takenEntryIndex == to - 1)
        return;
    scrollToBottom(true, reactionDelay);
}

void TranscriptScrollController::processingChanged(bool was, bool is)
{
    ChatTranscriptSnapshot snapshot = m_screen.snapshot();
    // Processing that ends before the send was taken leaves nothing to take it, so the send is
    // cancelled. The snapshot is then read again, because the cancel may have changed the hidden
    // entry checked below.
    if (was && !is && snapshot.flight.isSending && !snapshot.flight.isTaken && m_screen.cancelSend) {
        m_screen.cancelSend();
        snapshot = m_screen.snapshot();
    }
    if (!snapshot.flight.hiddenEntryIndex)
        scrollToBottom(true, reactionDelay);
}

void TranscriptScrollController::progressLineCountChanged()
{
    const ChatTranscriptSnapshot snapshot = m_screen.snapshot();
    // The prompt is still on stage.
    if (snapshot.isAwaitingResponse() && snapshot.isPromptNewest())
        return;
    scrollToBottom(false, reactionDelay);
}

void TranscriptScrollController::pausedAtChanged()
{
    scrollToBottom(true, reactionDelay);
}

void TranscriptScrollController::sendRevisionChanged()
{
    if (m_screen.forgetLatestReply)
        m_screen.forgetLatestReply();
    // A send overrides both a running settle and an earlier scroll away, so the transcript follows
    // the new prompt.
    setSettling(false);
    m_isLeftAwayFromEnd = false;
    const ChatTranscriptSnapshot snapshot = m_screen.snapshot();
    if (snapshot.pendingPromptAtEnd() && m_screen.setLatestUserTurnHeight)
        m_screen.setLatestUserTurnHeight(snapshot.flight.pendingBubbleHeight);
    // Waits one turn of the event loop for the changes of the send to arrive. The prompt is
    // reported as positioned only after the jump, when its place on screen is final.
    later(std::chrono::milliseconds(0), [this] {
        scrollToEnd();
        if (m_screen.promptPositioned)
            m_screen.promptPositioned();
    });
}

} // namespace vosk
