/*
 * Gives each slot its own sequence, a wait followed by a spring from 0 to 1, and runs the
 * sequences side by side in one group. Construction already puts the slots at progress 0, so they
 * stay there until start() runs the group and the spring values reach them through show().
 */
#include "Screens/WhatsNew/WhatsNewEntrance.h"

#include "Views/Animation/ClockWait.h"
#include "Views/Controls/EntranceSlot.h"
#include "Views/Animation/SpringAnimation.h"

#include <QParallelAnimationGroup>
#include <QPointer>
#include <QSequentialAnimationGroup>

namespace vosk {

namespace {

constexpr std::chrono::milliseconds firstDelay{350};
constexpr std::chrono::milliseconds stagger{80};

} // namespace

std::chrono::milliseconds WhatsNewEntrance::delay(int place)
{
    // Place 0 waits 350 ms, place 3 waits 350 + 3 * 80 = 590 ms.
    return firstDelay + stagger * place;
}

WhatsNewEntrance::WhatsNewEntrance(std::vector<EntranceSlot*> elements, bool reduceMotion, QObject* parent)
    : QObject(parent)
    , m_slots(std::move(elements))
    , m_reduceMotion(reduceMotion)
    , m_group(new QParallelAnimationGroup(this))
{
    for (std::size_t place = 0; place < m_slots.size(); ++place) {
        EntranceSlot* slot = m_slots[place];
        show(slot, 0);
        // Having m_group as its parent makes the sequence part of that group, so it needs no
        // addAnimation call.
        auto* sequence = new QSequentialAnimationGroup(m_group);
        sequence->addAnimation(clockWait(delay(int(place))));
        auto* spring = new SpringAnimation(springResponse, springDampingFraction, sequence);
        spring->setStartValue(0.0);
        spring->setEndValue(1.0);
        sequence->addAnimation(spring);
        // If the slot is deleted during the run, the guard turns null and the remaining values are
        // dropped.
        const QPointer<EntranceSlot> guarded(slot);
        connect(spring, &QVariantAnimation::valueChanged, this, [this, guarded](const QVariant& value) {
            if (guarded)
                show(guarded, value.toDouble());
        });
    }
}

void WhatsNewEntrance::start()
{
    m_group->start();
}

bool WhatsNewEntrance::isRunning() const
{
    return m_group->state() == QAbstractAnimation::Running;
}

void WhatsNewEntrance::show(EntranceSlot* slot, double progress) const
{
    // Progress 0.5 gives an offset of 7 points, or 0 under reduced motion.
    slot->setAppearance(progress, m_reduceMotion ? 0.0 : riseDistance * (1 - progress));
}

} // namespace vosk
