/*
 * Decides whether the news of a release is shown and holds the items it lists. The decision weighs
 * the process's shared flags against the release kept in the user defaults; the code here reads
 * both and changes neither.
 */
#include "Core/WhatsNew/WhatsNew.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Settings/UserDefaults.h"

namespace vosk::WhatsNew {

QString release()
{
    return VoskAPI::appVersion().value_or(QString());
}

// Built on the first call and kept until the process ends, so the returned reference stays valid.
const std::vector<Item>& items()
{
    static const std::vector<Item> table{
        {QStringLiteral("bubble.left.and.bubble.right"), std::nullopt,
            QStringLiteral("Build software by chatting with an AI agent that works in your project's folder.")},
        {QStringLiteral("arrow.triangle.branch"), std::nullopt,
            QStringLiteral("Every project is a real git repository on this computer.")},
        {QStringLiteral("key"), std::nullopt,
            QStringLiteral("Sign in to Tarnwick, or use your own OpenAI account or API key.")},
        {QStringLiteral("gauge.with.dots.needle.33percent"), std::nullopt,
            QStringLiteral("Tarnwick's hosted models come with a daily free allowance.")},
        {QStringLiteral("puzzlepiece.extension"), std::nullopt,
            QStringLiteral("Turn on integrations to give the agent more tools.")},
        {QStringLiteral("paintbrush"), std::nullopt,
            QStringLiteral("Pick the drink in the home screen's bottle, and the app's accent colour with it.")},
    };
    return table;
}

// One object for the whole process, given out to be changed: what a caller sets in it, the next
// shouldShow() sees.
Flags& flags()
{
    static Flags processFlags;
    return processFlags;
}

// The order of the tests is the rule: a pending showing wins even if one was shown already or this
// release is the stored one. With no stored release the comparison is false, even when release()
// is empty, and isDecided settles it.
bool shouldShow(const Flags& flags, const std::optional<QString>& storedRelease)
{
    if (flags.isPending)
        return true;
    if (flags.wasShown)
        return false;
    if (storedRelease == release())
        return false;
    return !flags.isDecided;
}

bool shouldShow()
{
    return shouldShow(flags(), duzudevi::UserDefaults::shared()->string(seenReleaseKey));
}

} // namespace vosk::WhatsNew
