/*
 * Derives the meter's figures from one snapshot, without reading a store or changing a field.
 * Small checks decide which source applies to the chat (plan, daily allowance, tier or context),
 * and the share methods return nothing when theirs does not. fillFraction and accessibilitySummary
 * build on those answers, so a figure left over from another provider stays out of the meter and
 * its text.
 */
#include "Screens/Usage/UsageRingState.h"

#include "Screens/Usage/UsageTexts.h"

#include <QStringList>

#include <algorithm>

namespace vosk {

bool UsageRingState::usesChatGPTPlan() const
{
    return provider == duzudevi::AIProvider::openAI && authMode == chatGPTAuthMode && account.has_value();
}

std::optional<SipsBalance> UsageRingState::freeBalance() const
{
    if (provider != duzudevi::AIProvider::freeModels || !balance || !balance->dailySips)
        return std::nullopt;
    return balance;
}

std::optional<double> UsageRingState::allowanceUsedShare() const
{
    const std::optional<SipsBalance> free = freeBalance();
    if (!free)
        return std::nullopt;
    // Tested before the daily figure, so an empty balance reads as fully used even when the daily
    // allowance is 0.
    if (free->sips == 0)
        return 1.0;
    if (*free->dailySips <= 0)
        return std::nullopt;
    // With 30 left of 120 the used share is 0.75; a balance above the daily figure, such as 150 of
    // 120, is capped and gives 0.
    return 1 - std::min(double(free->sips) / double(*free->dailySips), 1.0);
}

std::optional<ModelLimit> UsageRingState::tierLimit() const
{
    if (provider != duzudevi::AIProvider::freeModels || !modelTier || !balance || !balance->limits.contains(modelTier->key))
        return std::nullopt;
    return modelTier;
}

std::optional<double> UsageRingState::tierUsedShare() const
{
    const std::optional<ModelLimit> tier = tierLimit();
    if (!tier)
        return std::nullopt;
    // balance can be dereferenced here because tierLimit returns a tier only when there is one.
    const std::optional<double> left = balance->fraction(tier->key);
    if (!left)
        return std::nullopt;
    return 1 - *left;
}

std::optional<double> UsageRingState::contextShare() const
{
    // A window of 0 or less gives no share, which also keeps the division below from dividing by
    // zero.
    if (!knownContextWindow || !contextTokens || *knownContextWindow <= 0)
        return std::nullopt;
    return std::min(double(*contextTokens) / double(*knownContextWindow), 1.0);
}

bool UsageRingState::showsRing() const
{
    return knownContextWindow.has_value() || usesChatGPTPlan() || freeBalance().has_value();
}

double UsageRingState::fillFraction() const
{
    std::vector<double> candidates;
    if (const auto share = allowanceUsedShare())
        candidates.push_back(*share);
    if (const auto share = tierUsedShare())
        candidates.push_back(*share);
    for (const auto& window : planWindows())
        candidates.push_back(UsageTexts::windowUsedShare(window.usedPercent));
    // A known share of 0 still counts as a candidate: an untouched allowance draws 0 even if the
    // context is 90% full. With an allowance share of 0.2 and a tier share of 0.6, the result is
    // 0.6.
    if (!candidates.empty())
        return *std::max_element(candidates.begin(), candidates.end());
    return contextShare().value_or(0);
}

bool UsageRingState::popoverHasUsage() const
{
    return usesChatGPTPlan() || freeBalance().has_value();
}

QString UsageRingState::usageTaskID() const
{
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    // An active plan chat gives "true-true-" followed by the account ID, so a change of plan use,
    // activity or account gives a new name.
    return flag(usesChatGPTPlan()) + QLatin1Char('-') + flag(sceneActive) + QLatin1Char('-')
        + (account ? account->accountID : QString());
}

QString UsageRingState::accessibilitySummary() const
{
    QStringList phrases{QStringLiteral("Usage")};
    if (const auto share = contextShare())
        phrases << QStringLiteral("context %1% full").arg(UsageTexts::wholePercent(*share));
    for (const auto& window : planWindows()) {
        phrases << UsageTexts::windowTitle(window.limitWindowSeconds) + QLatin1Char(' ')
                + QString::number(UsageTexts::wholePercent(UsageTexts::windowUsedShare(window.usedPercent)))
                + QStringLiteral("% used");
    }
    // Plan windows are spoken as the part used, the allowance and tier as the part left. The tier
    // phrase also needs a known daily allowance, which tierUsedShare does not ask for.
    const std::optional<SipsBalance> free = freeBalance();
    if (free) {
        if (const auto percent = free->percentLeft())
            phrases << QStringLiteral("daily allowance %1% left").arg(*percent);
        if (const auto tier = tierLimit()) {
            if (const auto percent = free->percentLeftForLimit(tier->key))
                // Concatenated: a tier name holding "%2" stays as it is.
                phrases << tier->name + QStringLiteral(" models ") + QString::number(*percent) + QStringLiteral("% left");
        }
    }
    return phrases.join(QStringLiteral(", "));
}

std::vector<duzudevi::ChatGPTUsage::Window> UsageRingState::planWindows() const
{
    // usage may still be set after the chat moves to another provider or to an API key, so the
    // plan is checked first.
    if (!usesChatGPTPlan() || !usage)
        return {};
    return usage->windows();
}

} // namespace vosk
