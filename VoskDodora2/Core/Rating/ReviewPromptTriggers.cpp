/*
 * Keeps the rating prompt's switch and passes sent prompts on as signals; setting the switch to
 * its present value emits nothing, so listeners hear only real changes.
 */
#include "Core/Rating/ReviewPromptTriggers.h"

namespace vosk {

ReviewPromptTriggers& ReviewPromptTriggers::shared()
{
    static ReviewPromptTriggers triggers;
    return triggers;
}

void ReviewPromptTriggers::setEnabled(bool enabled)
{
    if (m_isEnabled == enabled)
        return;
    m_isEnabled = enabled;
    emit enabledChanged(enabled);
}

void ReviewPromptTriggers::promptSent(qint64 ordinal, const QString& chatID)
{
    emit sentPrompt(ordinal, chatID);
}

} // namespace vosk
