/*
 * Carries a sent prompt from the composer to its bubble in the transcript. beginSend() hides the
 * editor's text and puts a label and an outline in its place; once the transcript has positioned
 * the prompt and reported a usable frame, a spring flies the copy there and the real entry is
 * revealed. The flight and the chat's acceptance finish independently, and the send ends when both
 * are done. Every new, cancelled or abandoned send raises a generation number, by which delayed
 * work and late answers recognise that they are out of date. Timeouts land the send without a
 * flight if no destination turns up.
 */
#include "Screens/ChatView/ChatPromptSendTransitionCoordinator.h"

#include "Views/Animation/TimedSpring.h"
#include "Views/Controls/DiscardWidget.h"
#include "Screens/SteerFlight/FlightLabel.h"
#include "Screens/SteerFlight/FlightMotion.h"
#include "Screens/SteerFlight/FlightOutline.h"
#include "Screens/SteerFlight/SteerSendFlight.h"

#include <QTextEdit>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

using namespace std::chrono_literals;

// The text view's text (and its placeholder) is hidden by fading the
// colours it is drawn in, so whatever lies behind the text view still shows
// through its background. Its own palette waits in a property of the text
// view while it is faded and is put back as it was once the text is whole,
// so roles it inherited are inherited again.
const char* const restingPalette = "promptSendRestingPalette";
// A running fade is found again by this name among the text view's children, as it belongs to the
// text view and can outlive the coordinator.
const QString restoringAnimationName = QStringLiteral("promptSendTextRestore");

double textAlpha(QTextEdit& textView)
{
    const QVariant resting = textView.property(restingPalette);
    if (!resting.isValid())
        return 1.0;
    const double restingAlpha = resting.value<QPalette>().color(QPalette::Active, QPalette::Text).alphaF();
    return restingAlpha > 0 ? textView.palette().color(QPalette::Active, QPalette::Text).alphaF() / restingAlpha : 1.0;
}

// Each fade is computed from the saved palette, not from the one in use, so calls do not add up:
// 0.5 set twice is still 0.5.
void setTextAlpha(QTextEdit& textView, double alpha)
{
    QVariant resting = textView.property(restingPalette);
    if (!resting.isValid()) {
        if (alpha >= 1)
            return;
        // Saved only at the first fade; later the text view's own palette is already a faded one.
        resting = QVariant::fromValue(textView.palette());
        textView.setProperty(restingPalette, resting);
    }
    const QPalette own = resting.value<QPalette>();
    if (alpha >= 1) {
        // An invalid value removes the property, which is how textAlpha() and the next fade know
        // that the text is whole.
        textView.setProperty(restingPalette, QVariant());
        textView.setPalette(own);
        return;
    }
    QPalette faded = own;
    // All three groups are faded, or the hidden text would show again as soon as the window lost
    // the focus or the editor was disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::PlaceholderText}) {
            QColor colour = own.color(group, role);
            colour.setAlphaF(static_cast<float>(colour.alphaF() * alpha));
            faded.setColor(group, role, colour);
        }
    textView.setPalette(faded);
}

QVariantAnimation* runningRestore(QTextEdit& textView)
{
    return textView.findChild<QVariantAnimation*>(restoringAnimationName, Qt::FindDirectChildrenOnly);
}

// Fades from the opacity the text has now, so an interrupted fade goes on without a jump. When the
// end value is 1, the last step also puts the resting palette back.
void animateTextAlpha(QTextEdit& textView, double alpha, std::chrono::milliseconds duration)
{
    QPointer<QTextEdit> view = &textView;
    auto* restore = new QVariantAnimation(&textView);
    restore->setObjectName(restoringAnimationName);
    restore->setDuration(static_cast<int>(duration.count()));
    restore->setEasingCurve(QEasingCurve::InOutQuad);
    restore->setStartValue(textAlpha(textView));
    restore->setEndValue(alpha);
    QObject::connect(restore, &QVariantAnimation::valueChanged, restore, [view](const QVariant& value) {
        if (view)
            setTextAlpha(*view, value.toDouble());
    });
    restore->start(QAbstractAnimation::DeleteWhenStopped);
}

std::chrono::milliseconds steadyUptime()
{
    // The steady clock does not follow changes of the system time, which would distort the
    // settling time measured from it.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

// An empty uptime function falls back to the steady clock. The steer flight is given the member
// m_schedule because the parameter has already been moved from.
ChatPromptSendTransitionCoordinator::ChatPromptSendTransitionCoordinator(QObject* parent, Schedule schedule,
                                                                         Uptime uptime)
    : QObject(parent)
    , m_schedule(std::move(schedule))
    , m_uptime(uptime ? std::move(uptime) : Uptime(steadyUptime))
    , m_steerFlight(new SteerSendFlight(this, m_schedule))
{
}

// Ends an open send without calling its completion. A held turn start still runs, so the prompt is
// not lost with the screen, and the editor's text comes back at once instead of by a fade.
ChatPromptSendTransitionCoordinator::~ChatPromptSendTransitionCoordinator()
{
    ++m_transitionGeneration;
    tearDownTransfer();
    runHeldTurnStart();
    if (m_sourceTextViewAlpha && m_hiddenTextView) {
        // A fade still running would go on changing the palette after the opacity is set below.
        if (QVariantAnimation* restore = runningRestore(*m_hiddenTextView))
            delete restore;
        setTextAlpha(*m_hiddenTextView, *m_sourceTextViewAlpha);
    }
}

ChatPromptSendTransitionCoordinator::State ChatPromptSendTransitionCoordinator::state() const
{
    // An animator exists only during the flight. Waiting for a destination counts as sending, and
    // so does a landed copy whose prompt has not been taken yet.
    if (m_transferAnimator)
        return State::flying;
    return m_isSending ? State::sending : State::idle;
}

QTextEdit* ChatPromptSendTransitionCoordinator::sourceTextView() const
{
    return m_sourceTextView;
}

FlightLabel* ChatPromptSendTransitionCoordinator::transferLabel() const
{
    return m_transferLabel;
}

FlightOutline* ChatPromptSendTransitionCoordinator::transferBubbleView() const
{
    return m_transferBubbleView;
}

bool ChatPromptSendTransitionCoordinator::isUsableDestination(const QRectF& frame)
{
    // A size exactly at the limit is refused, and so is a NaN size, since its comparison is false.
    return std::isfinite(frame.x()) && std::isfinite(frame.y()) && frame.width() > smallestDestinationWidth
        && frame.height() > smallestDestinationHeight;
}

void ChatPromptSendTransitionCoordinator::setSourceTextView(QTextEdit* textView)
{
    m_sourceTextView = textView;
}

void ChatPromptSendTransitionCoordinator::clearSourceTextView(QTextEdit* textView)
{
    // Only the current text view can clear itself, so an old one that goes away late does not
    // remove its successor.
    if (m_sourceTextView == textView)
        m_sourceTextView.clear();
}

// Opens a new send and returns its generation, which the caller passes back to promptTaken().
// Without a flight, for an empty text or a text view with no usable frame, the send counts as
// landed and waits for the acceptance alone.
qint64 ChatPromptSendTransitionCoordinator::beginSend(const QString& text, std::vector<ChatAttachment> attachments,
                                                      int entryIndex, Completion completion)
{
    // Finishes a send still open first, including its held start and its completion, before the
    // fields are filled for the new one.
    reset();
    const qint64 generation = ++m_transitionGeneration;
    const QString trimmed = text.trimmed();
    m_takenEntryIndex.reset();
    m_hasLanded = false;
    m_isTaken = false;
    m_positionedAt.reset();
    m_latestDestinationFrame = {};
    m_flightDestinationFrame = {};
    m_pendingBubbleHeight = startBubbleHeight;
    m_onFinished = std::move(completion);
    setPendingPrompt(PendingPrompt{entryIndex, trimmed, std::move(attachments)}, 0ms);
    setIsSending(true);

    if (makeTransfer(trimmed)) {
        // The entry stays hidden while the copy is under way, so the prompt is not seen twice.
        setHiddenEntryIndex(entryIndex, 0ms);
        // Lands the send if the transcript never leads to a flight; otherwise the entry would stay
        // hidden and the send open.
        after(fallbackDelay, [this, generation] {
            if (m_transitionGeneration == generation && !m_transferAnimator && !m_hasLanded)
                landWithoutFlight();
        });
    } else {
        m_hasLanded = true;
    }
    // Announced last, when the state of the new send is complete for whoever reads it.
    ++m_sendRevision;
    emit sendRevisionChanged();
    return generation;
}

bool ChatPromptSendTransitionCoordinator::makeTransfer(const QString& text)
{
    if (text.isEmpty())
        return false;
    const std::optional<QRectF> source = FlightMotion::sourceFrame(m_sourceTextView);
    if (!source)
        return false;
    QTextEdit& textView = *m_sourceTextView;
    // A source 30 high asks for a bubble of 50, which is then held between the two limits.
    m_pendingBubbleHeight = std::clamp(std::ceil(source->height() + 20), smallestBubbleHeight, largestBubbleHeight);

    // The copy is made while the text still has its colours; hiding comes after it.
    const FlightMotion::Copy copy = FlightMotion::liftOff(textView, *source, text, outlineBorderAlpha);

    // A text view still coming back from the previous send rests at the
    // opacity it is coming back to, not at the one it has reached.
    double restingAlpha = textAlpha(textView);
    // With a fade at 0.4 on its way to 1, the value to restore later is 1. Taking 0.4 would leave
    // the text paler after each quick send.
    if (QVariantAnimation* restore = runningRestore(textView)) {
        restingAlpha = restore->endValue().toDouble();
        delete restore;
    }
    // The fade may also be queued but not yet started; its target then waits in m_restoringAlpha.
    if (m_restoringAlpha && m_restoringTextView == &textView)
        restingAlpha = *m_restoringAlpha;
    // Outdates that queued fade, which would otherwise bring the text back under the flying copy.
    ++m_restoreRequest;
    m_restoringAlpha.reset();
    m_restoringTextView.clear();
    m_sourceTextViewAlpha = restingAlpha;
    m_hiddenTextView = &textView;
    setTextAlpha(textView, 0);

    m_transferBubbleView = copy.outline;
    m_transferLabel = copy.label;
    m_expectedText = text;
    return true;
}

// Holds the start only while a copy waits to fly, and runs it at once in every other case. A held
// start runs when the flight begins, when the send lands without one, or after heldTurnStartDelay
// at the latest; only cancelSend() drops it.
void ChatPromptSendTransitionCoordinator::deferTurnStart(std::function<void()> start)
{
    if (!start)
        return;
    if (m_transferLabel && !m_transferAnimator && !m_hasLanded) {
        m_pendingTurnStart = std::move(start);
        const qint64 generation = m_transitionGeneration;
        after(heldTurnStartDelay, [this, generation] {
            if (m_transitionGeneration == generation)
                runHeldTurnStart();
        });
        return;
    }
    start();
}

void ChatPromptSendTransitionCoordinator::promptTaken(bool accepted, int entryIndex, qint64 generation)
{
    // Leaves out answers to an earlier send and a second answer to the same one.
    if (generation != m_transitionGeneration || !m_isSending || m_isTaken)
        return;
    if (!accepted) {
        cancelSend();
        return;
    }
    m_isTaken = true;
    m_takenEntryIndex = entryIndex;
    // The index from beginSend() was an expectation; the entry to keep hidden is the one actually
    // taken. After the landing nothing is hidden, so nothing is hidden again.
    if (m_hiddenEntryIndex)
        setHiddenEntryIndex(entryIndex, 0ms);
    setPendingPrompt(std::nullopt, 0ms);
    completeIfDone();
}

// Only the first call of a send counts, as the settling time runs from it. A destination may have
// been reported before, so a start is tried right away.
void ChatPromptSendTransitionCoordinator::promptPositioned()
{
    if (!m_isSending || m_positionedAt)
        return;
    m_positionedAt = m_uptime();
    scheduleFlightStart();
    const qint64 generation = m_transitionGeneration;
    after(unpositionedDelay, [this, generation] {
        if (m_transitionGeneration == generation && !m_transferAnimator && !m_hasLanded
            && !isUsableDestination(m_latestDestinationFrame))
            landWithoutFlight();
    });
}

void ChatPromptSendTransitionCoordinator::reportDestination(const QString& text, int entryIndex, const QRectF& frame)
{
    // The frame must belong to the hidden entry and carry the flying text. A repeated frame is
    // ignored, since it would only push the start back.
    if (m_hiddenEntryIndex != entryIndex || !m_expectedText || *m_expectedText != text.trimmed()
        || !isUsableDestination(frame) || frame == m_latestDestinationFrame)
        return;
    m_latestDestinationFrame = frame;
    if (m_transferAnimator)
        retargetFlight();
    else
        scheduleFlightStart();
}

// Each new destination pushes the start back a little, so a bubble that is
// still moving into place is flown to once, at most 40 ms after it last
// moved and not before 0.2 s after the transcript positioned it.
void ChatPromptSendTransitionCoordinator::scheduleFlightStart()
{
    if (!m_positionedAt || m_hasLanded || m_transferAnimator || !m_transferLabel
        || !isUsableDestination(m_latestDestinationFrame))
        return;
    // Each call outdates the start queued before it: of three frames in quick succession, only the
    // last one's revision still matches when its turn comes.
    const qint64 revision = ++m_destinationRevision;
    const qint64 generation = m_transitionGeneration;
    const std::chrono::milliseconds untilSettled = *m_positionedAt + positionSettle - m_uptime();
    const std::chrono::milliseconds delay = std::min(std::max(untilSettled, 0ms), longestStartDelay);
    after(delay, [this, generation, revision] {
        if (m_transitionGeneration == generation && m_destinationRevision == revision)
            startFlight();
    });
}

void ChatPromptSendTransitionCoordinator::startFlight()
{
    // Checked again because the send may have landed or lost its copy during the delay.
    if (m_transferAnimator || m_hasLanded || !m_transferLabel || !m_transferBubbleView
        || !isUsableDestination(m_latestDestinationFrame))
        return;
    m_flightDestinationFrame = m_latestDestinationFrame;
    fly(m_flightDestinationFrame, launchDuration, launchDampingRatio);
    const qint64 generation = m_transitionGeneration;
    // The held start runs one deferred step after the spring was started, so its work does not
    // come ahead of the launch.
    after(0ms, [this, generation] {
        if (m_transitionGeneration == generation)
            runHeldTurnStart();
    });
}

// The copy turns towards the new place from wherever it is now.
void ChatPromptSendTransitionCoordinator::retargetFlight()
{
    if (!m_transferLabel || !m_transferBubbleView || m_latestDestinationFrame == m_flightDestinationFrame)
        return;
    m_flightDestinationFrame = m_latestDestinationFrame;
    // The old spring must be gone before the new one starts, or both would move the same label and
    // outline.
    stopAnimator();
    fly(m_flightDestinationFrame, retargetDuration, retargetDampingRatio);
}

void ChatPromptSendTransitionCoordinator::fly(const QRectF& target, std::chrono::milliseconds duration,
                                              double dampingRatio)
{
    TimedSpring* animator
        = FlightMotion::makeFlight(this, m_transferLabel, m_transferBubbleView, target, duration, dampingRatio);
    connect(animator, &QAbstractAnimation::finished, this, [this, animator] { land(animator); });
    // Set before the start, because land() ignores an animator that is not the current one.
    m_transferAnimator = animator;
    animator->start();
}

// Only the current animator lands; one that a retarget or a tear-down
// stopped is no longer heard. Desktops have no haptic engine, so the
// landing is silent.
void ChatPromptSendTransitionCoordinator::land(const TimedSpring* animator)
{
    if (animator != m_transferAnimator)
        return;
    // The animator is still emitting its finished signal here, which is why stopAnimator() leaves
    // the deletion to the event loop.
    stopAnimator();
    m_hasLanded = true;
    // The entry appears while the copy fades out, so one passes into the other.
    setHiddenEntryIndex(std::nullopt, revealDuration);
    const QPointer<FlightLabel> label = m_transferLabel;
    const QPointer<FlightOutline> outline = m_transferBubbleView;
    // The fields let go of the copy before it fades, so a send begun meanwhile does not tear it
    // down.
    m_transferLabel.clear();
    m_transferBubbleView.clear();
    m_expectedText.reset();
    FlightMotion::fadeOutAndRemove(label, outline);
    completeIfDone();
}

void ChatPromptSendTransitionCoordinator::landWithoutFlight()
{
    tearDownTransfer();
    // Set before the held start runs: if that start reports the prompt as taken right away, the
    // send can complete there, and the last call below then does nothing.
    m_hasLanded = true;
    runHeldTurnStart();
    setHiddenEntryIndex(std::nullopt, revealDuration);
    completeIfDone();
}

void ChatPromptSendTransitionCoordinator::completeIfDone()
{
    // Called from both sides, the landing and the acceptance; whichever comes second passes this
    // test.
    if (!m_isSending || !m_hasLanded || !m_isTaken)
        return;
    setIsSending(false);
    restoreSourceAlpha();
    // The callback comes last, so it finds the send closed and can begin a new one.
    finishWith(true);
}

// The held turn start is dropped: the send is abandoned, and the draft it
// would have sent is still in the composer.
void ChatPromptSendTransitionCoordinator::cancelSend()
{
    // From here on the delayed work of this send and any late promptTaken() for it are ignored.
    ++m_transitionGeneration;
    tearDownTransfer();
    m_pendingTurnStart = nullptr;
    setPendingPrompt(std::nullopt, cancelDuration);
    setHiddenEntryIndex(std::nullopt, cancelDuration);
    setIsSending(false);
    restoreSourceAlpha();
    finishWith(false);
}

// Closes a send that a new one overtakes, and does nothing when none is open. Unlike a cancel it
// still runs the held start, since that prompt was meant to go out.
void ChatPromptSendTransitionCoordinator::reset()
{
    if (!m_isSending && !m_transferLabel)
        return;
    ++m_transitionGeneration;
    tearDownTransfer();
    runHeldTurnStart();
    setPendingPrompt(std::nullopt, 0ms);
    setHiddenEntryIndex(std::nullopt, 0ms);
    setIsSending(false);
    restoreSourceAlpha();
    // A prompt already taken counts as a success even if its copy was still in the air.
    finishWith(m_isTaken);
}

void ChatPromptSendTransitionCoordinator::tearDownTransfer()
{
    stopAnimator();
    // Also when the chat hides, while Qt hides the window's other children,
    // the flying label among them.
    discardWidget(m_transferLabel);
    discardWidget(m_transferBubbleView);
    m_expectedText.reset();
    // Outdates a flight start that is still queued for the copy just removed.
    ++m_destinationRevision;
}

// The fade back belongs to the text view: it runs even if the screen that
// hid the text is gone by then.
void ChatPromptSendTransitionCoordinator::restoreSourceAlpha()
{
    if (!m_sourceTextViewAlpha)
        return;
    const double alpha = *m_sourceTextViewAlpha;
    // Moved out of the fields first, so a second call finds nothing left to restore.
    m_sourceTextViewAlpha.reset();
    const QPointer<QTextEdit> textView = m_hiddenTextView;
    m_hiddenTextView.clear();
    if (!textView)
        return;
    m_restoringAlpha = alpha;
    m_restoringTextView = textView;
    const QPointer<ChatPromptSendTransitionCoordinator> self = this;
    // For example, a fade queued as request 5 finds 6 once a new send has hidden the text, and
    // leaves it hidden.
    const qint64 request = ++m_restoreRequest;
    DeferredWork::runAfter(textView, m_schedule, 0ms, [self, request, textView, alpha] {
        if (self) {
            // A newer send that hid the text again keeps it hidden.
            if (self->m_restoreRequest != request)
                return;
            self->m_restoringAlpha.reset();
            self->m_restoringTextView.clear();
        }
        animateTextAlpha(*textView, alpha, textRestoreDuration);
    });
}

void ChatPromptSendTransitionCoordinator::runHeldTurnStart()
{
    std::function<void()> start = std::move(m_pendingTurnStart);
    // Emptied before the call, as a moved-from function has no defined content; a start that leads
    // back here is not run twice.
    m_pendingTurnStart = nullptr;
    if (start)
        start();
}

void ChatPromptSendTransitionCoordinator::finishWith(bool finished)
{
    Completion completion = std::move(m_onFinished);
    // Cleared before the callback, which may begin a new send and store its own completion here.
    m_onFinished = nullptr;
    if (completion)
        completion(finished);
}

void ChatPromptSendTransitionCoordinator::stopAnimator()
{
    TimedSpring* animator = m_transferAnimator;
    m_transferAnimator.clear();
    if (animator == nullptr)
        return;
    // Field and connection are cut before the stop, so no finished signal of this animator can
    // reach land().
    animator->disconnect(this);
    animator->stop();
    animator->deleteLater();
}

// Queued work is not taken back here, so whatever is passed in has to compare the generation
// itself before it acts.
void ChatPromptSendTransitionCoordinator::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    DeferredWork::runAfter(this, m_schedule, delay, std::move(work));
}

void ChatPromptSendTransitionCoordinator::setPendingPrompt(std::optional<PendingPrompt> prompt,
                                                           std::chrono::milliseconds animation)
{
    // Only clearing what is already empty stays silent; a new prompt is announced even if it
    // equals the last. The duration tells listeners how long to animate, with 0 for at once.
    if (!prompt && !m_pendingPrompt)
        return;
    m_pendingPrompt = std::move(prompt);
    emit pendingPromptChanged(animation);
}

void ChatPromptSendTransitionCoordinator::setHiddenEntryIndex(std::optional<int> index,
                                                              std::chrono::milliseconds animation)
{
    // Listeners hear only of real changes, so promptTaken() confirming the expected index causes
    // no update.
    if (m_hiddenEntryIndex == index)
        return;
    m_hiddenEntryIndex = index;
    emit hiddenEntryIndexChanged(animation);
}

void ChatPromptSendTransitionCoordinator::setIsSending(bool sending)
{
    if (m_isSending == sending)
        return;
    m_isSending = sending;
    emit isSendingChanged();
}

} // namespace vosk
