/*
 * Turns a change of the app's phase into a fixed run of calls through a table of functions.
 * standard() fills the table with calls on the shared stores, and scenePhaseChanged() walks it
 * without touching a store itself, so a caller can pass a table of its own. The age of the last
 * hosted ask is read through the table at each change and not remembered here. A function that the
 * phase calls must be set, since calling an empty std::function throws.
 */
#include "AppShell/ScenePhaseRefreshes.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Accounts/PremiumSubscription.h"
#include "Core/ChatSession/LastOpenChatStore.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/Models/HostedModels.h"
#include "Core/Notifications/AllowanceResetNotification.h"
#include "Core/Notifications/NotificationCenter.h"
#include "Core/Prompts/HostedPrompts.h"
#include "Core/Publishing/SiteTakedowns.h"
#include "Foundation/TaskLauncher.h"

#include <QStringList>

namespace vosk {

namespace {

// The earlier app's foreground notifications are cleared as well as ours.
const QStringList staleNotificationPrefixes{QStringLiteral("tarnwick.foreground."), QStringLiteral("quiverbox.foreground."),
                                            QStringLiteral("quiverbox.preview.")};

// A source never asked is due at once. The bound is inclusive: asked 899 seconds ago it waits, at
// 900 it is asked again.
bool isDue(const std::optional<duzudevi::Date>& lastAsked, duzudevi::Date now)
{
    return !lastAsked || now.secondsSince(*lastAsked) >= hostedRefreshIntervalSeconds;
}

void removeNotificationsWithPrefix(const QString& prefix)
{
    if (const std::shared_ptr<NotificationCenter> center = NotificationCenter::shared())
        center->removeWithPrefix(prefix);
}

void startSiteTakedowns()
{
    SiteTakedowns* takedowns = &SiteTakedowns::shared();
    duzudevi::launchTask(takedowns, QStringLiteral("site_takedown"),
                         [takedowns] { return SiteTakedowns::runPending(takedowns); });
}

} // namespace

ScenePhaseSteps ScenePhaseSteps::standard()
{
    ScenePhaseSteps steps;
    steps.refreshVisibleUnreadMarks = [] { UnreadChatsStore::shared().refreshVisible(); };
    steps.refreshPlanIfStale = [] { PremiumSubscription::shared().refreshIfStale(); };
    steps.refreshAllowanceIfStale = [] { FreeSips::shared().refreshIfStale(); };
    steps.clearAllowanceNotification = [] { AllowanceResetNotification::shared().clearDelivered(); };
    steps.hostedModelsLastAsked = [] { return HostedModels::shared().lastAsked(); };
    steps.refreshHostedModels = [] { HostedModels::shared().refresh(); };
    // The return type is spelled out because a Date and std::nullopt would not deduce to one type.
    steps.hostedPromptsLastAsked = []() -> std::optional<duzudevi::Date> {
        if (const std::optional<QDateTime>& asked = HostedPrompts::shared().lastAsked())
            return duzudevi::Date::fromDateTime(*asked);
        return std::nullopt;
    };
    steps.refreshHostedPrompts = [] { HostedPrompts::shared().refresh(); };
    steps.clearStaleNotifications = removeNotificationsWithPrefix;
    steps.runPendingSiteTakedowns = startSiteTakedowns;
    steps.saveLastOpenChats = [] { LastOpenChatStore::shared().saveOnLeave(); };
    steps.now = duzudevi::Date::now;
    return steps;
}

// Each open window makes this call for the same change, so with three windows the steps run three
// times; a step added here must bear the repetition.
void scenePhaseChanged(bool isActive, const ScenePhaseSteps& steps)
{
    if (!isActive) {
        steps.saveLastOpenChats();
        return;
    }
    steps.refreshVisibleUnreadMarks();
    steps.refreshPlanIfStale();
    steps.refreshAllowanceIfStale();
    steps.clearAllowanceNotification();
    // The two hosted sources age separately: with the models asked 1000 seconds ago and the
    // prompts 200, only the models are refreshed.
    if (isDue(steps.hostedModelsLastAsked(), steps.now()))
        steps.refreshHostedModels();
    if (isDue(steps.hostedPromptsLastAsked(), steps.now()))
        steps.refreshHostedPrompts();
    for (const QString& prefix : staleNotificationPrefixes)
        steps.clearStaleNotifications(prefix);
    steps.runPendingSiteTakedowns();
}

} // namespace vosk
