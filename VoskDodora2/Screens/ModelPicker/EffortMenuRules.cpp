/*
 * Decides from its arguments whether the effort menu applies to a chat, which efforts it lists and
 * which one it marks, keeping no state between calls. offeredEfforts and effectiveEffort both find
 * the chat's model through optionOf, so for the same pick the rows and the marked effort are
 * judged against the same model.
 */
#include "Screens/ModelPicker/EffortMenuRules.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Providers/OpenAIModelOption.h"
#include "Screens/ModelPicker/ModelPickerMenuRules.h"

namespace vosk::EffortMenuRules {

namespace AIProviderSettings = duzudevi::AIProviderSettings;
using duzudevi::OpenAIModelOption;
using duzudevi::OpenAIReasoningEffort;

namespace {

// The pick is first resolved to a model text, which is then matched to an option. No match gives
// nullopt, and the callers then apply no limit of the model's own.
std::optional<OpenAIModelOption> optionOf(const duzudevi::ModelChoice& pick)
{
    return duzudevi::enumFromString<OpenAIModelOption>(AIProviderSettings::resolvedModel(pick.provider, pick.model));
}

} // namespace

QString symbolName(OpenAIReasoningEffort effort)
{
    switch (effort) {
    case OpenAIReasoningEffort::low:
        return QStringLiteral("gauge.with.dots.needle.0percent");
    case OpenAIReasoningEffort::medium:
        return QStringLiteral("gauge.with.dots.needle.33percent");
    case OpenAIReasoningEffort::high:
        return QStringLiteral("gauge.with.dots.needle.50percent");
    case OpenAIReasoningEffort::xhigh:
        return QStringLiteral("gauge.with.dots.needle.67percent");
    case OpenAIReasoningEffort::max:
        return QStringLiteral("gauge.with.dots.needle.100percent");
    }
    return {};
}

// The shares equal the percentages in symbolName's names. EffortMenu turns one into an angle as
// 225 - 270 * share: low points to 225 degrees, high to 90, straight up, and max to -45.
double needleShare(OpenAIReasoningEffort effort)
{
    switch (effort) {
    case OpenAIReasoningEffort::low:
        return 0;
    case OpenAIReasoningEffort::medium:
        return 0.33;
    case OpenAIReasoningEffort::high:
        return 0.5;
    case OpenAIReasoningEffort::xhigh:
        return 0.67;
    case OpenAIReasoningEffort::max:
        return 1;
    }
    return 0;
}

bool isAvailable(duzudevi::AIProvider provider, const QString& authModeRawValue, bool hasChatGPTAccount)
{
    // API key mode needs no account; every other mode text, known or not, does.
    return provider == duzudevi::AIProvider::openAI
        && (authModeRawValue == ModelPickerMenuRules::apiKeyModeRawValue || hasChatGPTAccount);
}

OpenAIReasoningEffort storedEffort(const std::optional<QString>& storedRawValue)
{
    if (!storedRawValue)
        return OpenAIReasoningEffort::medium;
    return duzudevi::enumFromString<OpenAIReasoningEffort>(*storedRawValue).value_or(OpenAIReasoningEffort::medium);
}

std::vector<OpenAIReasoningEffort> offeredEfforts(const duzudevi::ModelChoice& pick)
{
    if (const std::optional<OpenAIModelOption> option = optionOf(pick))
        return duzudevi::supportedEfforts(*option);
    return {duzudevi::allOpenAIReasoningEfforts.begin(), duzudevi::allOpenAIReasoningEfforts.end()};
}

OpenAIReasoningEffort effectiveEffort(const std::optional<QString>& storedRawValue, const duzudevi::ModelChoice& pick)
{
    // The fallback to medium comes before the fitting, so an unknown text on a model without
    // medium gives the supported effort nearest to medium.
    const OpenAIReasoningEffort stored = storedEffort(storedRawValue);
    if (const std::optional<OpenAIModelOption> option = optionOf(pick))
        return duzudevi::nearestSupportedEffort(*option, stored);
    return stored;
}

} // namespace vosk::EffortMenuRules
