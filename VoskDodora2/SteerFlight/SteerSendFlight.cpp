/*
 * Flies a sent message from the text view to its bubble. send lays a label and an outline over the
 * window and names the bubble to hide; bubbleFrameChanged then reports where that bubble is, and
 * once the reports settle a spring carries both views there. Later reports turn the running flight
 * towards the new place. Each flight ends in finish, which unhides the bubble and removes the
 * views, with a fade only after a landing. Delayed work carries the generation number it was made
 * under and does nothing once that has moved on.
 */
#include "SteerFlight/SteerSendFlight.h"

#include "Animation/DeferredWork.h"
#include "Animation/SpringValues.h"
#include "Animation/TimedSpring.h"
#include "SteerFlight/FlightLabel.h"
#include "SteerFlight/FlightOutline.h"
#include "Symbols/StandardColor.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

bool isUsable(const QSizeF& size)
{
    return size.width() > 1 && size.height() > 1;
}

// Where the text view shows its text, in the window's coordinates: from the
// top of the text view, over its full width and as high as the text (at
// least one line, at most the text view).
QRectF sourceFrame(QTextEdit& textView)
{
    textView.ensurePolished();
    QWidget* viewport = textView.viewport();
    QTextDocument* document = textView.document();
    // The document's size includes its margin at top and bottom, which is taken off to leave the
    // height of the text alone.
    const double textHeight = std::ceil(std::max(0.0, document->size().height() - 2 * document->documentMargin()));
    const double lineHeight = QFontMetricsF(textView.font()).lineSpacing();
    const double height = std::min(std::max(textHeight, lineHeight), double(viewport->height()));
    return {QPointF(viewport->mapTo(viewport->window(), QPoint(0, 0))), QSizeF(viewport->width(), height)};
}

double clampedAmount(double amount)
{
    // A spring can pass its end value. Frames may follow it beyond the target, but opacity and
    // colour need an amount from 0 to 1.
    return std::clamp(amount, 0.0, 1.0);
}

} // namespace

SteerSendFlight::SteerSendFlight(QObject* parent, Schedule schedule)
    : QObject(parent)
    , m_schedule(std::move(schedule))
{
}

SteerSendFlight::~SteerSendFlight()
{
    // The views are made with the window as parent, so they would outlive the flight. The guarded
    // pointers are null if the window deleted them first.
    delete m_label.data();
    delete m_outline.data();
}

SteerSendFlight::State SteerSendFlight::state() const
{
    if (m_animator)
        return State::flying;
    return m_hiddenSteerID ? State::waiting : State::idle;
}

void SteerSendFlight::send(const QString& text, const QUuid& id, QTextEdit* textView)
{
    // An earlier flight ends even when the new text is then turned away, so a refused send leaves
    // the state idle and no bubble hidden.
    finish(false);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || textView == nullptr || !textView->isVisible() || !isUsable(textView->viewport()->size()))
        return;
    QWidget* window = textView->window();
    const QRectF source = sourceFrame(*textView);

    auto* outline = new FlightOutline(window);
    outline->setFrame(source.adjusted(-outlineGrowth, -outlineGrowth, outlineGrowth, outlineGrowth));
    outline->setOpacity(0);
    auto* label = new FlightLabel(window);
    label->setFrame(source);
    label->setFont(textView->font());
    label->setText(trimmed);
    label->setTextColor(textView->palette().color(QPalette::Text));
    outline->show();
    outline->raise();
    label->show();
    label->raise();
    m_outline = outline;
    m_label = label;

    // A destination left from the last flight would make a new bubble with the same frame look
    // unchanged, and its report would be dropped.
    m_destination = {};
    m_flightDestination = {};
    setHiddenSteerID(id, false);
    const qint64 generation = ++m_generation;
    // If no flight has started by then, for instance because the bubble never reported a usable
    // frame, the views go and the bubble is shown without one.
    after(fallbackDelay, [this, generation] {
        if (m_generation == generation && !m_animator)
            finish(false);
    });
}

void SteerSendFlight::bubbleFrameChanged(const QUuid& id, const QRectF& frame)
{
    if (m_hiddenSteerID != id || !m_label)
        return;
    // An unchanged frame is no news: passing it on would push the launch back again.
    if (!isUsable(frame.size()) || !std::isfinite(frame.top()) || frame == m_destination)
        return;
    m_destination = frame;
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
    // With two reports in quick succession, the first work holds revision 1, finds 2 and returns;
    // only the second launches.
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
    // The animation's handler copies these guarded pointers, so a view deleted with its window in
    // mid-flight is skipped.
    QPointer<FlightOutline> outline = m_outline;
    QPointer<FlightLabel> label = m_label;
    // Starting values are read from the views as they are now, so the same code serves a launch
    // and a change of target.
    const QRectF outlineFrom = outline->frame();
    const double opacityFrom = outline->opacity();
    const QRectF labelFrom = label->frame();
    const QRectF labelTo = target.adjusted(landedTextInsetX, landedTextInsetY, -landedTextInsetX, -landedTextInsetY);
    const QColor colorFrom = label->textColor();
    const QColor colorTo = standardColor(StandardColor::secondary, label->palette());

    auto* animator = new TimedSpring(duration, dampingRatio, this);
    animator->setStartValue(0.0);
    animator->setEndValue(1.0);
    connect(animator, &QVariantAnimation::valueChanged, this, [=](const QVariant& value) {
        const double amount = value.toDouble();
        if (outline) {
            outline->setFrame(SpringValues::mixed(outlineFrom, target, amount).toRectF());
            // Covers what is left to full opacity: from 0.4, an amount of 0.5 gives 0.4 + 0.6 *
            // 0.5 = 0.7. A retargeted outline therefore does not blink.
            outline->setOpacity(opacityFrom + (1 - opacityFrom) * clampedAmount(amount));
        }
        if (label) {
            label->setFrame(SpringValues::mixed(labelFrom, labelTo, amount).toRectF());
            label->setTextColor(SpringValues::mixed(colorFrom, colorTo, clampedAmount(amount)).value<QColor>());
        }
    });
    connect(animator, &QAbstractAnimation::finished, this, [this, animator] { land(animator); });
    // Held before the start, because land accepts only the animator held here.
    m_animator = animator;
    animator->start();
}

// The views go on from wherever the running flight has brought them.
void SteerSendFlight::retarget()
{
    if (!m_animator || m_destination == m_flightDestination)
        return;
    m_flightDestination = m_destination;
    // The old spring must stop before fly reads the starting values, or two animations would move
    // the same views.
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
    // Cut off before the stop, so that no further value or finished signal of this animator
    // reaches the flight.
    animator->disconnect(this);
    animator->stop();
    // Deleted later because a landing gets here from within the animator's own finished signal.
    animator->deleteLater();
}

void SteerSendFlight::finish(bool fade)
{
    // Voids the fallback and launch work still waiting from this flight.
    ++m_generation;
    stopAnimator();
    const QPointer<FlightLabel> label = m_label;
    const QPointer<FlightOutline> outline = m_outline;
    // The members are emptied before the signal below goes out, so a listener that asks for the
    // state reads idle. The local copies keep hold of the views for their removal.
    m_label.clear();
    m_outline.clear();
    if (m_hiddenSteerID)
        setHiddenSteerID(std::nullopt, true);
    if (fade) {
        fadeOut(label, outline);
    } else {
        // Either view may be gone already; deleting null does nothing.
        delete label.data();
        delete outline.data();
    }
}

// The fade belongs to the window rather than to the flight: the views leave
// the window when it ends, even if a new send or the chat screen's end has
// taken the flight elsewhere meanwhile.
void SteerSendFlight::fadeOut(QPointer<FlightLabel> label, QPointer<FlightOutline> outline)
{
    // Either view can supply the window; with both gone there is nothing to fade.
    QWidget* window = label ? label->parentWidget() : outline ? outline->parentWidget() : nullptr;
    if (window == nullptr)
        return;
    const double labelOpacity = label ? label->opacity() : 0;
    const double labelScale = label ? label->scale() : 1;
    const double outlineOpacity = outline ? outline->opacity() : 0;
    const double outlineScale = outline ? outline->scale() : 1;
    auto* fade = new QVariantAnimation(window);
    fade->setDuration(static_cast<int>(fadeDuration.count()));
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The views are copied into the handler and nothing is read from the flight, which may be gone
    // by now. An outline at opacity 1 stands at 0.75 when the amount is 0.25, and both views end
    // at opacity 0 and scale fadeScale.
    connect(fade, &QVariantAnimation::valueChanged, fade, [=](const QVariant& value) {
        const double amount = value.toDouble();
        if (label) {
            label->setOpacity(labelOpacity * (1 - amount));
            label->setScale(labelScale + (fadeScale - labelScale) * amount);
        }
        if (outline) {
            outline->setOpacity(outlineOpacity * (1 - amount));
            outline->setScale(outlineScale + (fadeScale - outlineScale) * amount);
        }
    });
    connect(fade, &QAbstractAnimation::finished, fade, [label, outline] {
        delete label.data();
        delete outline.data();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void SteerSendFlight::setHiddenSteerID(std::optional<QUuid> id, bool animated)
{
    // Listeners hear only of real changes. Sending hides the bubble without animation, and
    // finishing shows it again with one.
    if (m_hiddenSteerID == id)
        return;
    m_hiddenSteerID = id;
    emit hiddenSteerIDChanged(animated);
}

} // namespace vosk
