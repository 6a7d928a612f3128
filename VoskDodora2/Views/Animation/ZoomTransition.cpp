/*
 * Moves a widget's rectangle and opacity together from one eased progress. run puts the widget in
 * its start state, lets each tick place it through between, and at the end removes the opacity
 * effect before calling done.
 */
#include "Views/Animation/ZoomTransition.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/Transition.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace vosk::ZoomTransition {

QRect between(const QRect& from, const QRect& to, double progress)
{
    // Fractions are cut off: 10 to 25 at 0.5 is 17.5 and gives 17, while a progress of 1 gives the
    // end exactly.
    const auto mix = [progress](int a, int b) { return int(a + (b - a) * progress); };
    return {QPoint(mix(from.left(), to.left()), mix(from.top(), to.top())),
            QSize(mix(from.width(), to.width()), mix(from.height(), to.height()))};
}

void run(QWidget* widget, QRect from, QRect to, double fromOpacity, double toOpacity, std::function<void()> done)
{
    if (ReducedMotion::shared().isOn()) {
        widget->setGeometry(to);
        // Here done runs before run returns, so a caller must have everything done needs ready
        // beforehand.
        if (done)
            done();
        return;
    }
    auto* fade = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(fade);
    // The first frame stands at the start before the animation's first tick.
    widget->setGeometry(from);
    fade->setOpacity(fromOpacity);
    QVariantAnimation* animation = Transition::timed(duration, QEasingCurve::InOutQuad)(widget);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget, [=](const QVariant& value) {
        const double t = value.toDouble();
        widget->setGeometry(between(from, to, t));
        fade->setOpacity(fromOpacity + (toOpacity - fromOpacity) * t);
    });
    QObject::connect(animation, &QVariantAnimation::finished, widget, [widget, done = std::move(done)] {
        // Removing the effect deletes it, and the widget then draws at full opacity whatever
        // toOpacity was. A widget faded to 0 therefore has to be hidden in done to stay out of
        // sight.
        widget->setGraphicsEffect(nullptr);
        if (done)
            done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vosk::ZoomTransition
