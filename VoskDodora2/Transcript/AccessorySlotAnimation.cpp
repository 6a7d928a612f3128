/*
 * Builds a spring animation from this namespace's response and damping values for the given
 * parent.
 */
#include "Transcript/AccessorySlotAnimation.h"

#include "FullScreen/SpringAnimation.h"

namespace vosk::AccessorySlotAnimation {

SpringAnimation* make(QObject* parent)
{
    return new SpringAnimation(response, dampingFraction, parent);
}

} // namespace vosk::AccessorySlotAnimation
