/*
 * Holds what differs between the OpenAI models: display name, reasoning efforts and context
 * window. An effort the chosen model lacks is mapped to the closest one in its supported list.
 */
#include "Providers/OpenAIModelOption.h"

#include <algorithm>
#include <cstdlib>

namespace duzudevi {

QString displayName(OpenAIModelOption option)
{
    switch (option) {
    case OpenAIModelOption::gpt6Astra:
        return QStringLiteral("GPT-6 Astra");
    case OpenAIModelOption::gpt6Sol:
        return QStringLiteral("GPT-6 Sol");
    case OpenAIModelOption::gpt6Luna:
        return QStringLiteral("GPT-6 Luna");
    case OpenAIModelOption::gpt56Sol:
        return QStringLiteral("GPT-5.6 Sol");
    case OpenAIModelOption::gpt56Terra:
        return QStringLiteral("GPT-5.6 Terra");
    case OpenAIModelOption::gpt56Luna:
        return QStringLiteral("GPT-5.6 Luna");
    case OpenAIModelOption::gpt55:
        return QStringLiteral("GPT-5.5");
    }
    return {};
}

std::vector<OpenAIReasoningEffort> supportedEfforts(OpenAIModelOption option)
{
    // Starts from the full list and removes exceptions, so a newly added effort counts as
    // supported by each model unless it is erased here.
    std::vector<OpenAIReasoningEffort> efforts(allOpenAIReasoningEfforts.begin(), allOpenAIReasoningEfforts.end());
    if (option == OpenAIModelOption::gpt55)
        std::erase(efforts, OpenAIReasoningEffort::max);
    return efforts;
}

OpenAIReasoningEffort nearestSupportedEffort(OpenAIModelOption option, OpenAIReasoningEffort effort)
{
    const std::vector<OpenAIReasoningEffort> supported = supportedEfforts(option);
    if (std::ranges::find(supported, effort) != supported.end())
        return effort;

    const auto distance = [effort](OpenAIReasoningEffort candidate) { return std::abs(rank(candidate) - rank(effort)); };
    // front() needs a non-empty list, so supportedEfforts must leave at least one effort for each
    // model.
    OpenAIReasoningEffort best = supported.front();
    for (OpenAIReasoningEffort candidate : supported) {
        const bool closer = distance(candidate) < distance(best);
        // A tie goes to the higher rank, whatever the list order: with ranks 1 and 3 supported and
        // 2 wanted, 3 wins.
        const bool asCloseButHigher = distance(candidate) == distance(best) && rank(candidate) > rank(best);
        if (closer || asCloseButHigher)
            best = candidate;
    }
    return best;
}

qint64 contextWindow(OpenAIModelOption option, OpenAIAuthMode authMode)
{
    // The model matters only for the ChatGPT sign-in: gpt55 has 1,050,000 with an API key but
    // 272,000 without.
    if (authMode == OpenAIAuthMode::apiKey)
        return 1'050'000;
    return option == OpenAIModelOption::gpt55 ? 272'000 : 872'000;
}

} // namespace duzudevi
