/*
 * Gathers the app-wide stores and turns them into one snapshot for the usage meter. shared()
 * points the environment at the singletons, and read() takes from them what one chat needs: the
 * model pick first, then the auth mode, then the figures that depend on these. Apart from the
 * picks, a store that is null leaves its fields at the defaults of UsageRingState.
 */
#include "Screens/Usage/UsageRingEnvironment.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Application/AppState.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"

#include "AgentLoop/ContextCompaction.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Foundation/CancellableSleep.h"
#include "Settings/UserDefaults.h"

namespace vosk {

UsageRingEnvironment UsageRingEnvironment::shared()
{
    UsageRingEnvironment environment;
    environment.picks = &ChatModelPicks::shared();
    environment.account = &ChatGPTAccountState::shared();
    environment.hostedModels = &HostedModels::shared();
    environment.freeSips = &FreeSips::shared();
    environment.appState = &AppState::shared();
    environment.sleep = [](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
        return duzudevi::sleepFor(duration, std::move(cancellation));
    };
    return environment;
}

UsageRingState UsageRingEnvironment::read(const QString& chatID, std::optional<qint64> contextTokens, bool canCompact,
                                          bool isCompacting, bool hasCompactAction) const
{
    namespace Settings = duzudevi::AIProviderSettings;
    UsageRingState state;
    state.contextTokens = contextTokens;
    state.canCompact = canCompact;
    state.isCompacting = isCompacting;
    state.hasCompactAction = hasCompactAction;

    // Without a picks store the global choice stands in, so the steps below still have a provider
    // and a model.
    const duzudevi::ModelChoice pick = picks ? picks->pick(chatID) : ChatModelPicks::globalChoice();
    state.provider = pick.provider;
    // The raw text: only "chatgpt" itself counts as the plan, only "api_key" as a key.
    state.authMode = duzudevi::UserDefaults::shared()->string(Settings::authModeKey).value_or(UsageRingState::chatGPTAuthMode);
    const QString model = Settings::resolvedModel(pick.provider, pick.model);
    // The flag is true for every mode but "api_key", so an unknown stored text takes the same
    // window as "chatgpt" even though usesChatGPTPlan rejects it.
    state.knownContextWindow = duzudevi::ContextCompaction::contextWindow(
        pick.provider, model, state.authMode != UsageRingState::apiKeyAuthMode);
    if (hostedModels) {
        // The tier is looked up for free models alone, while the catalogue's limits are taken
        // whatever the provider.
        if (pick.provider == duzudevi::AIProvider::freeModels)
            state.modelTier = hostedModels->groupLimit(model);
        state.catalogueLimits = hostedModels->limits();
    }
    if (account) {
        state.account = account->account();
        state.usage = account->usage();
        state.isLoadingUsage = account->isLoadingUsage();
        state.usageUpdatedAt = account->usageUpdatedAt();
        state.usageError = account->usageError();
    }
    if (freeSips)
        state.balance = freeSips->balance();
    // Without an application state the chat counts as inactive.
    state.sceneActive = appState && appState->isActive();
    return state;
}

} // namespace vosk
