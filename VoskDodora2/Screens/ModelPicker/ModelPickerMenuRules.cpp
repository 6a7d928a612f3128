/*
 * Turns a chat's pick and the state of the ChatGPT sign-in into what the menu displays and
 * reports, with no state of its own. The name and the switch record both resolve the model through
 * AIProviderSettings first. The footnote builds on the sign-in check, so a change to that check
 * moves the footnote too.
 */
#include "Screens/ModelPicker/ModelPickerMenuRules.h"

#include "ChatGPTAuth/AIProviderSettings.h"

namespace vosk::ModelPickerMenuRules {

namespace AIProviderSettings = duzudevi::AIProviderSettings;
using duzudevi::AIProvider;

QString displayName(const duzudevi::ModelChoice& pick)
{
    return AIProviderSettings::modelDisplayName(pick.provider,
                                                AIProviderSettings::resolvedModel(pick.provider, pick.model));
}

bool needsChatGPTSignIn(const QString& authModeRawValue, bool hasChatGPTAccount)
{
    return authModeRawValue != apiKeyModeRawValue && !hasChatGPTAccount;
}

bool showsExpiredFootnote(AIProvider provider, const QString& authModeRawValue, bool hasChatGPTAccount,
                          bool isChatGPTExpired)
{
    // A lapsed sign-in is not enough: a known account or the API key mode keeps the footnote away.
    return provider == AIProvider::openAI && needsChatGPTSignIn(authModeRawValue, hasChatGPTAccount)
        && isChatGPTExpired;
}

QString planName(AIProvider provider)
{
    switch (provider) {
    case AIProvider::openAI:
        return QStringLiteral("openAI");
    case AIProvider::freeModels:
        return QStringLiteral("free");
    case AIProvider::premiumModels:
        return QStringLiteral("premium");
    }
    return {};
}

std::optional<QVariantMap> planSwitchProperties(const duzudevi::ModelChoice& current,
                                                const duzudevi::ModelChoice& picked)
{
    const QString currentModel = AIProviderSettings::resolvedModel(current.provider, current.model);
    const QString pickedModel = AIProviderSettings::resolvedModel(picked.provider, picked.model);
    // Resolved models are compared, not the stored text: picks that differ in text but resolve
    // alike are no switch, while the same model under another provider is one.
    if (current.provider == picked.provider && currentModel == pickedModel)
        return std::nullopt;
    return QVariantMap{
        {QStringLiteral("plan"), planName(picked.provider)},
        {QStringLiteral("previous_plan"), planName(current.provider)},
        {QStringLiteral("model"), pickedModel},
        {QStringLiteral("previous_model"), currentModel},
        {QStringLiteral("entry_point"), QStringLiteral("composer_model_picker")},
    };
}

std::optional<QString> signInFailureText(const std::optional<QString>& chatGPTError,
                                         const std::optional<QString>& voskError)
{
    // Presence decides, not content: an empty ChatGPT text still goes first.
    return chatGPTError ? chatGPTError : voskError;
}

} // namespace vosk::ModelPickerMenuRules
