#include "Views/Animation/PartFade.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace vosk::PartFade {

namespace {

const char* const leavingName = "PartFade.leaving";

// The part's opacity now: 1 without an effect.
double opacityOf(const QWidget* part)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(part->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// Fully opaque, the effect steps aside: Qt then draws the part as if it had
// none, so that parts fading inside it still show (it cannot draw a fading
// effect inside one that stands at full opacity). A spring may swing past 1.
void showOpacity(QGraphicsOpacityEffect* effect, double opacity)
{
    effect->setOpacity(opacity);
    effect->setEnabled(opacity < 1);
}

// A new effect from the opacity given to the end value; the old effect and
// its animation go with it, so a fade that is overtaken never ends.
QVariantAnimation* fade(QWidget* part, const Transition::Animation& timing, double from, double to, bool leaving)
{
    auto* opacity = new QGraphicsOpacityEffect(part);
    showOpacity(opacity, from);
    opacity->setObjectName(leaving ? QString::fromLatin1(leavingName) : QString());
    part->setGraphicsEffect(opacity);
    QVariantAnimation* animation = timing(opacity);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, opacity,
                     [opacity](const QVariant& value) { showOpacity(opacity, value.toDouble()); });
    return animation;
}

} // namespace

void in(QWidget* part, const Transition::Animation& timing)
{
    const double from = isLeaving(part) ? opacityOf(part) : 0.0;
    part->show();
    QVariantAnimation* animation = fade(part, timing, from, 1.0, false);
    QObject::connect(animation, &QAbstractAnimation::finished, part, [part] { part->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void out(QWidget* part, const Transition::Animation& timing, std::function<void()> hidden)
{
    QVariantAnimation* animation = fade(part, timing, opacityOf(part), 0.0, true);
    QObject::connect(animation, &QAbstractAnimation::finished, part, [part, hidden = std::move(hidden)] {
        part->hide();
        part->setGraphicsEffect(nullptr);
        if (hidden)
            hidden();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool isLeaving(const QWidget* part)
{
    const QGraphicsEffect* effect = part->graphicsEffect();
    return effect && effect->objectName() == QLatin1String(leavingName);
}

} // namespace vosk::PartFade
