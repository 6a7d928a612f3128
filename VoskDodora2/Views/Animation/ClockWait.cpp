/*
 * Builds an animation that is returned unstarted; its run from 0 to 1 merely fills the duration.
 */
#include "Views/Animation/ClockWait.h"

namespace vosk {

QVariantAnimation* clockWait(std::chrono::milliseconds duration, QObject* parent)
{
    auto* wait = new QVariantAnimation(parent);
    wait->setDuration(int(duration.count()));
    wait->setStartValue(0.0);
    wait->setEndValue(1.0);
    return wait;
}

} // namespace vosk
