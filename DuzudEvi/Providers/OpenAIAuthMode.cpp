/*
 * Gives each mode its display name, and a null string for a value outside the enum.
 */
#include "Providers/OpenAIAuthMode.h"

namespace duzudevi {

QString displayName(OpenAIAuthMode mode)
{
    switch (mode) {
    case OpenAIAuthMode::chatGPT:
        return QStringLiteral("ChatGPT");
    case OpenAIAuthMode::apiKey:
        return QStringLiteral("API Key");
    }
    return {};
}

} // namespace duzudevi
