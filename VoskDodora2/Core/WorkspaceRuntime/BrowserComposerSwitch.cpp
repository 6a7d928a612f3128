/*
 * Compares what the browser's bottom shows with what is asked and packs a real change into a
 * property map.
 */
#include "Core/WorkspaceRuntime/BrowserComposerSwitch.h"

namespace vosk::BrowserComposerSwitch {

std::optional<QVariantMap> switched(bool isRevealed, bool revealsComposer, const QString& reason, Composer composer)
{
    // Asking again for the same state yields no map; false to true gives "chat", true to false
    // "address".
    if (isRevealed == revealsComposer)
        return std::nullopt;
    return QVariantMap{
        {QStringLiteral("to"), revealsComposer ? QStringLiteral("chat") : QStringLiteral("address")},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("has_text"), composer.hasText},
        {QStringLiteral("attachment_count"), composer.attachmentCount},
    };
}

} // namespace vosk::BrowserComposerSwitch
