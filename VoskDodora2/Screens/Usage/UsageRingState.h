#pragma once

#include "Core/Accounts/SipsBalance.h"
#include "Core/Models/ModelLimit.h"

#include "Providers/AIProvider.h"
#include "ChatGPTAuth/ChatGPTAccount.h"
#include "ChatGPTAuth/ChatGPTUsage.h"
#include "Foundation/Date.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// Everything the usage meter and its popover show for one chat, read from
// the stores at one moment, and the figures that follow from it. The
// derived values are pure: a table of snapshots tests them.
struct UsageRingState {
    // The raw auth mode that counts as the ChatGPT sign-in, and the one that
    // counts as an API key; any other stored text is neither a plan nor a key.
    static inline const QString chatGPTAuthMode = QStringLiteral("chatgpt");
    static inline const QString apiKeyAuthMode = QStringLiteral("api_key");

    // The chat's.
    std::optional<qint64> contextTokens;
    bool canCompact = false;
    bool isCompacting = false;
    bool hasCompactAction = false;
    // The chat's provider, as its pick gives it.
    duzudevi::AIProvider provider = duzudevi::AIProvider::freeModels;
    // The raw "selectedOpenAIAuthMode" setting.
    QString authMode = chatGPTAuthMode;
    // The window of the chat's resolved model under that provider and mode.
    std::optional<qint64> knownContextWindow;
    // The allowance tier of the catalogue group holding the resolved model.
    std::optional<ModelLimit> modelTier;
    // ChatGPT.
    std::optional<duzudevi::ChatGPTAccount> account;
    std::optional<duzudevi::ChatGPTUsage> usage;
    bool isLoadingUsage = false;
    std::optional<duzudevi::Date> usageUpdatedAt;
    std::optional<QString> usageError;
    // The allowance and the catalogue's tiers, in its order.
    std::optional<SipsBalance> balance;
    std::vector<ModelLimit> catalogueLimits;
    bool sceneActive = false;

    bool operator==(const UsageRingState&) const = default;

    // An OpenAI chat in ChatGPT mode with an account signed in.
    bool usesChatGPTPlan() const;
    // A free-model chat's balance, when it knows its daily allowance.
    std::optional<SipsBalance> freeBalance() const;
    std::optional<double> allowanceUsedShare() const;
    // A free-model chat's tier, when the balance lists it.
    std::optional<ModelLimit> tierLimit() const;
    std::optional<double> tierUsedShare() const;
    std::optional<qint64> contextWindow() const { return knownContextWindow; }
    // The context's used share, when the window and the size are known.
    std::optional<double> contextShare() const;
    bool showsRing() const;
    // The used share the meter draws: the largest plan or allowance share,
    // else the context's, else 0.
    double fillFraction() const;
    bool popoverHasUsage() const;
    // Names the periodic plan-usage read: a new name replaces the task.
    QString usageTaskID() const;
    // "Usage, context 42% full, 5-hour limit 12% used, ...".
    QString accessibilitySummary() const;
    // The plan's windows as the pages list them, primary first.
    std::vector<duzudevi::ChatGPTUsage::Window> planWindows() const;
};

} // namespace vosk
