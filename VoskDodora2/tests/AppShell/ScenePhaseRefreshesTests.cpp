/*
 * Runs vosk::scenePhaseChanged against recorded steps and checks which of them it calls, and in
 * what order. Each test builds a fresh recorder, hands over its callbacks through steps() and then
 * reads the calls back from one shared list. Time is fixed by the recorder, so the 900 second rule
 * is checked without waiting.
 */
#include "AppShell/ScenePhaseRefreshes.h"

#include <QStringList>

#include <gtest/gtest.h>

using duzudevi::Date;
using vosk::ScenePhaseSteps;

namespace {

// The lambdas made by steps() hold a pointer to this object, so it has to stay in place and
// outlive the ScenePhaseSteps it gave out.
struct RecordingRefreshes {
    QStringList calls;
    // Left empty this means never asked, and then the hosted models are fetched at once, as the
    // first test expects.
    std::optional<Date> lastAsked;
    std::optional<Date> promptsLastAsked;
    Date now = Date::fromSecondsSinceReference(10000);

    ScenePhaseSteps steps()
    {
        ScenePhaseSteps steps;
        steps.refreshVisibleUnreadMarks = [this] { calls.append(QStringLiteral("unread")); };
        steps.refreshPlanIfStale = [this] { calls.append(QStringLiteral("plan")); };
        steps.refreshAllowanceIfStale = [this] { calls.append(QStringLiteral("allowance")); };
        steps.clearAllowanceNotification = [this] { calls.append(QStringLiteral("allowance_notification")); };
        steps.hostedModelsLastAsked = [this] { return lastAsked; };
        steps.refreshHostedModels = [this] { calls.append(QStringLiteral("hosted_models")); };
        steps.hostedPromptsLastAsked = [this] { return promptsLastAsked; };
        steps.refreshHostedPrompts = [this] { calls.append(QStringLiteral("hosted_prompts")); };
        // Records the prefix itself, which is why the expected lists mix step names with
        // notification prefixes.
        steps.clearStaleNotifications = [this](const QString& prefix) { calls.append(prefix); };
        steps.runPendingSiteTakedowns = [this] { calls.append(QStringLiteral("site_takedowns")); };
        steps.saveLastOpenChats = [this] { calls.append(QStringLiteral("save_open_chats")); };
        steps.now = [this] { return now; };
        return steps;
    }
};

} // namespace

TEST(ScenePhaseRefreshesTest, BecomingActiveAsksAgainInOrderAndClearsTheStaleNotifications)
{
    RecordingRefreshes refreshes;
    vosk::scenePhaseChanged(true, refreshes.steps());
    EXPECT_EQ(refreshes.calls, (QStringList{"unread", "plan", "allowance", "allowance_notification", "hosted_models", "hosted_prompts", "tarnwick.foreground.",
                                            "quiverbox.foreground.", "quiverbox.preview.", "site_takedowns"}));
}

TEST(ScenePhaseRefreshesTest, TheHostedModelsAndPromptsAreAskedAgainOnlyAfter900Seconds)
{
    // With now at 10000, 899 seconds ago is 9101 and nothing is asked; 900 gives 9100 and asks, so
    // the limit itself counts as stale.
    for (const auto& [secondsAgo, asks] : {std::pair{899.0, false}, std::pair{900.0, true}, std::pair{5000.0, true}}) {
        RecordingRefreshes refreshes;
        refreshes.lastAsked = refreshes.now.addingSeconds(-secondsAgo);
        refreshes.promptsLastAsked = refreshes.now.addingSeconds(-secondsAgo);
        vosk::scenePhaseChanged(true, refreshes.steps());
        EXPECT_EQ(refreshes.calls.contains(QStringLiteral("hosted_models")), asks) << secondsAgo;
        EXPECT_EQ(refreshes.calls.contains(QStringLiteral("hosted_prompts")), asks) << secondsAgo;
        EXPECT_TRUE(refreshes.calls.contains(QStringLiteral("plan"))) << "the plan store applies its own staleness rule";
    }
}

TEST(ScenePhaseRefreshesTest, LeavingTheActivePhaseOnlySavesTheOpenChats)
{
    RecordingRefreshes refreshes;
    vosk::scenePhaseChanged(false, refreshes.steps());
    EXPECT_EQ(refreshes.calls, QStringList{"save_open_chats"});
}
