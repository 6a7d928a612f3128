/*
 * Decides from one snapshot whether a chat must be moved and which bar it gets, without touching a
 * store. The caller keeps the last switch key and passes it back in, so repeated looks at the same
 * state ask for one switch only.
 */
#include "Screens/AllowanceBars/LimitUsedUpBarChoice.h"

namespace vosk::LimitUsedUpBarChoice {

std::optional<ModelLimit> blockedTier(const Snapshot& snapshot)
{
    if (snapshot.provider != duzudevi::AIProvider::freeModels)
        return std::nullopt;
    return snapshot.blockingTier;
}

std::optional<Bar> bar(const Snapshot& snapshot)
{
    if (snapshot.notice)
        return Switched{*snapshot.notice};
    const std::optional<ModelLimit> tier = blockedTier(snapshot);
    if (!tier || snapshot.alternativeID)
        return std::nullopt;
    return UsedUp{*tier};
}

SwitchKey switchKey(const Snapshot& snapshot)
{
    const std::optional<ModelLimit> tier = blockedTier(snapshot);
    // The alternative is dropped too, so a tier that clears and is later spent again differs from
    // the empty key and asks for a new switch.
    if (!tier)
        return {};
    return {tier, snapshot.alternativeID};
}

bool shouldSwitch(const std::optional<SwitchKey>& previous, const SwitchKey& now)
{
    // No previous key counts as different, so a chat found blocked at the first look is switched.
    return now.tier.has_value() && previous != now;
}

QString usedUpTitle(const ModelLimit& tier)
{
    return tier.name + QStringLiteral(" models are used up for today");
}

QString usedUpMessage(const ModelLimit& tier, const QString& refillSentence)
{
    return QStringLiteral("You've used today's allowance for ") + tier.name + QStringLiteral(" models.") + refillSentence;
}

} // namespace vosk::LimitUsedUpBarChoice
