/*
 * Builds a spring from the shared constants; the caller sets its values and starts it.
 */
#include "Screens/Transcript/AccessorySlotAnimation.h"

#include "Views/Animation/SpringAnimation.h"

namespace vosk::AccessorySlotAnimation {

SpringAnimation* make(QObject* parent)
{
    return new SpringAnimation(response, dampingFraction, parent);
}

} // namespace vosk::AccessorySlotAnimation
