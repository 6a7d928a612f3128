#pragma once

#include "Providers/AIProvider.h"
#include "Core/Models/ModelLimit.h"
#include "Core/Accounts/ModelLimitSwitch.h"

#include <QString>

#include <optional>
#include <variant>

// Which allowance bar a chat shows, if any, as pure functions of one
// snapshot of the stores the bar slot watches.
namespace vosk::LimitUsedUpBarChoice {

// What the stores say about one chat now.
struct Snapshot {
    // The chat's notice of an earlier switch.
    std::optional<ModelLimitSwitch::Notice> notice;
    // The provider of the chat's pick.
    duzudevi::AIProvider provider = duzudevi::AIProvider::freeModels;
    // The spent tier that blocks the free model the chat's pick resolves
    // to; read only for a chat on the free models.
    std::optional<ModelLimit> blockingTier;
    // The model a blocked chat would move to; read only while a tier blocks it.
    std::optional<QString> alternativeID;
};

// The chat was moved to another model.
struct Switched {
    ModelLimitSwitch::Notice notice;
    bool operator==(const Switched&) const = default;
};
// The chat's tier is spent and no model can take over.
struct UsedUp {
    ModelLimit tier;
    bool operator==(const UsedUp&) const = default;
};
using Bar = std::variant<Switched, UsedUp>;

// A bar with what its content shows beside the choice: the refill's clock
// time and the refill sentence of the allowance.
struct Shown {
    Bar bar;
    std::optional<QString> refillTime;
    QString refillSentence;
    bool operator==(const Shown&) const = default;
};

// What a slot compares from one look at the stores to the next: a chat is
// switched whenever this changes to one with a tier, so a replacement that
// turns up while the tier stays spent still moves the chat.
struct SwitchKey {
    std::optional<ModelLimit> tier;
    std::optional<QString> alternativeID;
    bool operator==(const SwitchKey&) const = default;
};

// The tier that blocks the chat's model; none but on the free models.
std::optional<ModelLimit> blockedTier(const Snapshot& snapshot);
// A notice first, whatever the provider; then a blocked tier that nothing
// can replace. A blocked tier with a replacement shows nothing: the switch
// is about to move the chat and leave a notice.
std::optional<Bar> bar(const Snapshot& snapshot);
SwitchKey switchKey(const Snapshot& snapshot);
// Whether the slot asks for a switch, given the key it last acted on (none
// before the first look).
bool shouldSwitch(const std::optional<SwitchKey>& previous, const SwitchKey& now);

// The texts of the used-up bar.
QString usedUpTitle(const ModelLimit& tier);
QString usedUpMessage(const ModelLimit& tier, const QString& refillSentence);

} // namespace vosk::LimitUsedUpBarChoice
