/*
 * Maps a provider to its fixed name for display.
 */
#include "Providers/AIProvider.h"

namespace duzudevi {

QString displayName(AIProvider provider)
{
    switch (provider) {
    case AIProvider::openAI:
        return QStringLiteral("OpenAI");
    case AIProvider::freeModels:
        return QStringLiteral("Free Models");
    case AIProvider::premiumModels:
        return QStringLiteral("Premium Models");
    }
    // Only a value outside the enum gets here, and it yields a null string.
    return {};
}

} // namespace duzudevi
