/*
 * Keeps one chat's allowance bar in step with four stores and the provider settings. A change
 * signal leads to a refresh, which takes a snapshot, lets the choice functions decide, switches
 * the chat if they ask for it, and hands the resulting model to the inner slot, which is given a
 * factory for the bar widget. Switching changes the very stores being watched, so a refresh can be
 * called from inside itself and is then folded into the one already running.
 */
#include "Screens/AllowanceBars/LimitUsedUpBarSlot.h"

#include "Core/Accounts/FreeSips.h"
#include "Screens/AllowanceBars/ModelSwitchedBar.h"
#include "Screens/AllowanceBars/OutOfAllowanceBar.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Settings/UserDefaultsChanges.h"

#include <QVBoxLayout>

namespace vosk {

namespace Choice = LimitUsedUpBarChoice;
using duzudevi::AIProvider;

LimitUsedUpBarSlot::Stores LimitUsedUpBarSlot::Stores::shared()
{
    return {&ChatModelPicks::shared(), &HostedModels::shared(), &FreeSips::shared(), &ModelLimitSwitch::shared()};
}

LimitUsedUpBarSlot::LimitUsedUpBarSlot(QString chatID, bool isHidden, QWidget* parent, Stores stores,
                                       DeferredWork::Schedule schedule)
    : QWidget(parent)
    , m_chatID(std::move(chatID))
    , m_stores(stores)
    , m_isBarHidden(isHidden)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The first look also switches a chat that is blocked already; a bar
    // due at once stands there from the start, without growing in.
    std::optional<Choice::Shown> initial = look();
    m_slot = new Slot(!isHidden, std::move(initial), [this](const Choice::Shown& shown) { return makeBar(shown); },
                      this, std::move(schedule));
    layout->addWidget(m_slot);

    // Connected only after the first look and after the inner slot exists: a switch made by that
    // look would otherwise call refresh while the slot pointer is still null.
    const auto changed = [this] { refresh(); };
    connect(m_stores.picks, &ChatModelPicks::picksChanged, this, changed);
    connect(m_stores.hostedModels, &HostedModels::listingsChanged, this, changed);
    connect(m_stores.freeSips, &FreeSips::balanceChanged, this, changed);
    connect(m_stores.switcher, &ModelLimitSwitch::noticesChanged, this, changed);
    // A chat without a pick of its own follows the global choice.
    connect(&duzudevi::UserDefaultsChanges::shared(), &duzudevi::UserDefaultsChanges::changed, this,
            [this](const QString& key) {
                namespace Settings = duzudevi::AIProviderSettings;
                // Other settings keys cannot change the pick or the model it resolves to, so they
                // cause no work.
                if (key == Settings::providerKey || key == Settings::freeModelKey)
                    refresh();
            });
}

void LimitUsedUpBarSlot::setBarHidden(bool hidden)
{
    if (hidden == m_isBarHidden)
        return;
    m_isBarHidden = hidden;
    // Only the inner slot's visibility changes. The store connections stay, so the model is up to
    // date when the bar is shown again.
    m_slot->setShown(!hidden);
}

// Reads the stores without changing them. The notice is taken before the provider is checked,
// because it is shown even for a chat that is no longer on the free models. The blocking tier and
// the alternative stay empty as soon as an earlier step makes them irrelevant.
Choice::Snapshot LimitUsedUpBarSlot::snapshot() const
{
    Choice::Snapshot snapshot;
    const auto notice = m_stores.switcher->notices().constFind(m_chatID);
    if (notice != m_stores.switcher->notices().constEnd())
        snapshot.notice = *notice;
    const duzudevi::ModelChoice pick = m_stores.picks->pick(m_chatID);
    snapshot.provider = pick.provider;
    if (pick.provider != AIProvider::freeModels)
        return snapshot;
    // The pick may not name the model actually used, so it is resolved first and the tier is
    // looked up for the result.
    const QString model = duzudevi::AIProviderSettings::resolvedModel(AIProvider::freeModels, pick.model);
    snapshot.blockingTier = m_stores.freeSips->blockingTier(model);
    if (!snapshot.blockingTier)
        return snapshot;
    if (const std::optional<HostedModelListing> alternative = ModelLimitSwitch::alternative(m_stores.hostedModels->groups()))
        snapshot.alternativeID = alternative->id;
    return snapshot;
}

std::optional<Choice::Shown> LimitUsedUpBarSlot::shown() const
{
    return m_slot->model();
}

void LimitUsedUpBarSlot::refresh()
{
    // A switch publishes new picks and a notice while it runs: the stores
    // are looked at again once it is done.
    if (m_isRefreshing) {
        // A nested call only leaves this mark. The outer call sees it after its look and looks
        // again, so no change is lost and the switch is not entered a second time.
        m_isStale = true;
        return;
    }
    m_isRefreshing = true;
    std::optional<Choice::Shown> shown;
    do {
        // Cleared before the look, not after, so that a signal sent during the look still counts.
        m_isStale = false;
        shown = look();
    } while (m_isStale);
    m_isRefreshing = false;
    // The inner slot gets only the final result, so states passed through during a switch build no
    // bar.
    m_slot->setModel(std::move(shown));
}

// Repeats until a snapshot asks for no switch. Say tier T is spent and model A is free: the first
// pass has the key {T, A} against none and switches. If the chat moved, the next pass finds no
// tier, stores an empty key and returns the bar for the notice. If the switch was declined, the
// key is still {T, A}, so the loop ends without a bar.
std::optional<Choice::Shown> LimitUsedUpBarSlot::look()
{
    for (;;) {
        const Choice::Snapshot now = snapshot();
        const Choice::SwitchKey key = Choice::switchKey(now);
        const bool switches = Choice::shouldSwitch(m_switchKey, key);
        // Stored before the switch runs. If it were stored later or not at all, a declined switch
        // would be asked for again on every pass and the loop would not end.
        m_switchKey = key;
        if (switches) {
            // Whether it switched or declined, the stores tell the outcome.
            m_stores.switcher->switchIfUsedUp(m_chatID);
            continue;
        }
        const std::optional<Choice::Bar> bar = Choice::bar(now);
        if (!bar)
            return std::nullopt;
        // Without a balance the refill time stays empty, and the bars are built without a clock
        // time.
        const std::optional<SipsBalance>& balance = m_stores.freeSips->balance();
        return Choice::Shown{*bar, balance ? balance->refillTimeText() : std::nullopt,
                             m_stores.freeSips->refillSentence()};
    }
}

QWidget* LimitUsedUpBarSlot::makeBar(const Choice::Shown& shown)
{
    if (const auto* switched = std::get_if<Choice::Switched>(&shown.bar)) {
        // The callback holds a guarded pointer and its own copy of the chat ID rather than the
        // slot, so a click does nothing if the store is gone.
        QPointer<ModelLimitSwitch> switcher(m_stores.switcher);
        const QString chatID = m_chatID;
        return new ModelSwitchedBar(switched->notice, shown.refillTime, [switcher, chatID] {
            if (switcher)
                switcher->clearNotice(chatID);
        });
    }
    // The variant has just two alternatives, so once the switched one is ruled out this get cannot
    // throw.
    const ModelLimit& tier = std::get<Choice::UsedUp>(shown.bar).tier;
    return new OutOfAllowanceBar(Choice::usedUpTitle(tier), shown.refillTime,
                                 Choice::usedUpMessage(tier, shown.refillSentence));
}

} // namespace vosk
