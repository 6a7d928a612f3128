/*
 * Provides the steps of a text flight, which callers run in order. sourceFrame measures where the
 * text sits, liftOff lays a label and an outline over it, makeFlight builds the spring that moves
 * both to the target, and fadeOutAndRemove ends by deleting them. Both animations take their
 * starting values from the views when they are built, so each step goes on from where the views
 * stand.
 */
#include "Screens/SteerFlight/FlightMotion.h"

#include "Views/Animation/SpringValues.h"
#include "Views/Animation/TimedSpring.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vosk::FlightMotion {
namespace {

// A spring may run past its end, giving an amount such as 1.05. Positions can follow that, but
// opacity and colour have to stay between their two ends.
double clampedAmount(double amount)
{
    return std::clamp(amount, 0.0, 1.0);
}

} // namespace

std::optional<QRectF> sourceFrame(QTextEdit* textView)
{
    if (textView == nullptr || !textView->isVisible())
        return std::nullopt;
    // Applies the style first, so that the font measured below is the one shown.
    textView->ensurePolished();
    QWidget* viewport = textView->viewport();
    if (viewport->width() <= 1 || viewport->height() <= 1)
        return std::nullopt;
    QTextDocument* document = textView->document();
    // The document's height includes its margin at top and bottom. A height of 44 with margin 4
    // leaves 36 for the text; with lines of 18 and a viewport of 120, the frame is 36 high. Empty
    // text still gets one line, and long text stops at the viewport's height.
    const double textHeight = std::ceil(std::max(0.0, document->size().height() - 2 * document->documentMargin()));
    const double lineHeight = QFontMetricsF(textView->font()).lineSpacing();
    const double height = std::min(std::max(textHeight, lineHeight), double(viewport->height()));
    return QRectF(QPointF(viewport->mapTo(viewport->window(), QPoint(0, 0))), QSizeF(viewport->width(), height));
}

Copy liftOff(QTextEdit& textView, const QRectF& source, const QString& text, double outlineBorderAlpha)
{
    QWidget* window = textView.window();
    auto* outline = new FlightOutline(window);
    outline->setBorderAlpha(outlineBorderAlpha);
    // Larger by outlineGrowth on every side: a source of 100 by 20 gives an outline of 104 by 24.
    outline->setFrame(source.adjusted(-outlineGrowth, -outlineGrowth, outlineGrowth, outlineGrowth));
    outline->setOpacity(0);
    auto* label = new FlightLabel(window);
    label->setFrame(source);
    label->setFont(textView.font());
    label->setText(text);
    label->setTextColor(textView.palette().color(QPalette::Text));
    outline->show();
    outline->raise();
    label->show();
    // Raised last, or the outline would lie over the text.
    label->raise();
    return {label, outline};
}

TimedSpring* makeFlight(QObject* owner, FlightLabel* label, FlightOutline* outline, const QRectF& target,
                        std::chrono::milliseconds duration, double dampingRatio, std::optional<QColor> landedTextColor)
{
    // The spring may outlive the views, so its callback holds guarded pointers that turn null when
    // a view is deleted. Both views must exist at this point, as their current state is read just
    // below.
    QPointer<FlightOutline> outlineView = outline;
    QPointer<FlightLabel> labelView = label;
    const QRectF outlineFrom = outline->frame();
    const double opacityFrom = outline->opacity();
    const QRectF labelFrom = label->frame();
    // The text lands inside the bubble's padding: a target of 200 by 60 leaves a text area of 168
    // by 40.
    const QRectF labelTo = target.adjusted(landedTextInsetX, landedTextInsetY, -landedTextInsetX, -landedTextInsetY);
    const QColor colorFrom = label->textColor();

    auto* animator = new TimedSpring(duration, dampingRatio, owner);
    animator->setStartValue(0.0);
    animator->setEndValue(1.0);
    QObject::connect(animator, &QVariantAnimation::valueChanged, animator, [=](const QVariant& value) {
        const double amount = value.toDouble();
        if (outlineView) {
            // The frame takes the amount unclamped, so that an overshoot of the spring shows in
            // the movement.
            outlineView->setFrame(SpringValues::mixed(outlineFrom, target, amount).toRectF());
            outlineView->setOpacity(opacityFrom + (1 - opacityFrom) * clampedAmount(amount));
        }
        if (labelView) {
            labelView->setFrame(SpringValues::mixed(labelFrom, labelTo, amount).toRectF());
            if (landedTextColor)
                labelView->setTextColor(
                    SpringValues::mixed(colorFrom, *landedTextColor, clampedAmount(amount)).value<QColor>());
        }
    });
    return animator;
}

void fadeOutAndRemove(QPointer<FlightLabel> label, QPointer<FlightOutline> outline)
{
    // One surviving view is enough to find the parent for the fade; with both gone there is
    // nothing to remove.
    QWidget* window = label ? label->parentWidget() : outline ? outline->parentWidget() : nullptr;
    if (window == nullptr)
        return;
    // The present opacity and scale are kept as starting points, so a flight cut short fades
    // without a jump. An outline at opacity 0.8 is at 0.4 when the amount reaches 0.5.
    const double labelOpacity = label ? label->opacity() : 0;
    const double labelScale = label ? label->scale() : 1;
    const double outlineOpacity = outline ? outline->opacity() : 0;
    const double outlineScale = outline ? outline->scale() : 1;
    auto* fade = new QVariantAnimation(window);
    fade->setDuration(static_cast<int>(fadeDuration.count()));
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QObject::connect(fade, &QVariantAnimation::valueChanged, fade, [=](const QVariant& value) {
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
    // Either pointer may be null by now, and deleting null does nothing.
    QObject::connect(fade, &QAbstractAnimation::finished, fade, [label, outline] {
        delete label.data();
        delete outline.data();
    });
    // The fade deletes itself once it stops, so no caller has to keep or free it.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vosk::FlightMotion
