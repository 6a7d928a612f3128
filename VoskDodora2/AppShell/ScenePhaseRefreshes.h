#pragma once

#include "Foundation/Date.h"

#include <functional>
#include <optional>

namespace vosk {

// What the app asks again when it becomes active, and saves when it stops
// being active. The application uses standard(); tests record the calls.
struct ScenePhaseSteps {
    std::function<void()> refreshVisibleUnreadMarks;
    std::function<void()> refreshPlanIfStale;
    std::function<void()> refreshAllowanceIfStale;
    // Takes back the allowance notice the person has now seen.
    std::function<void()> clearAllowanceNotification;
    std::function<std::optional<duzudevi::Date>()> hostedModelsLastAsked;
    std::function<void()> refreshHostedModels;
    std::function<std::optional<duzudevi::Date>()> hostedPromptsLastAsked;
    std::function<void()> refreshHostedPrompts;
    // Removes delivered notifications whose identifiers begin with the prefix.
    std::function<void(const QString& prefix)> clearStaleNotifications;
    // Sends the queued takedowns of the signed-in account's deleted sites.
    std::function<void()> runPendingSiteTakedowns;
    std::function<void()> saveLastOpenChats;
    std::function<duzudevi::Date()> now;

    static ScenePhaseSteps standard();
};

// The hosted catalogue and prompt blocks are asked again only when their
// last ask is this old.
inline constexpr double hostedRefreshIntervalSeconds = 900;

// On becoming active: the unread marks, the plan, the allowance and its
// notice, the hosted models and the
// hosted prompt blocks each when its last ask is 900 seconds old or more,
// the stale foreground notifications and the pending site takedowns; on
// leaving: the open chats are saved. Main thread.
void scenePhaseChanged(bool isActive, const ScenePhaseSteps& steps);

} // namespace vosk
