/*
 * A text of exactly 50,000 characters still goes to the agent; 50,001 are kept aside.
 */
#include "Core/Integrations/Calls/CharacterCount.h"

#include "Text/CharacterLimit.h"

namespace vosk::IntegrationTools {

bool needsKeepingAside(const QString& text)
{
    return duzudevi::hasMoreCharactersThan(text, keepAsideCharacterLimit);
}

} // namespace vosk::IntegrationTools
