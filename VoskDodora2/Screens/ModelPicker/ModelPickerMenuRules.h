#pragma once

#include "Providers/AIProvider.h"
#include "Providers/ModelChoice.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// What the composer's model menu shows and records, worked out from the
// chat's pick and the ChatGPT account as plain values.
namespace vosk::ModelPickerMenuRules {

// The OpenAI mode stored under "selectedOpenAIAuthMode" that means an API
// key; any other text means ChatGPT.
inline const QString apiKeyModeRawValue = QStringLiteral("api_key");
inline const QString defaultAuthModeRawValue = QStringLiteral("chatgpt");

// The name of the chat's model: the name of the model its pick resolves to.
QString displayName(const duzudevi::ModelChoice& pick);

// OpenAI reached through ChatGPT while no ChatGPT account is known.
bool needsChatGPTSignIn(const QString& authModeRawValue, bool hasChatGPTAccount);

// The "sign in again" footnote: an OpenAI chat whose ChatGPT sign-in lapsed.
bool showsExpiredFootnote(duzudevi::AIProvider provider, const QString& authModeRawValue, bool hasChatGPTAccount,
                          bool isChatGPTExpired);

// The provider as "plan_switched" names it: "openAI", "free" or "premium".
QString planName(duzudevi::AIProvider provider);

// The properties of "plan_switched" for a pick that moves the chat from its
// current model; none when both name the same provider and resolve to the
// same model.
std::optional<QVariantMap> planSwitchProperties(const duzudevi::ModelChoice& current,
                                                const duzudevi::ModelChoice& picked);

// The text of the "Couldn't Sign In" alert: the ChatGPT failure before the
// product account's; none while neither failed.
std::optional<QString> signInFailureText(const std::optional<QString>& chatGPTError,
                                         const std::optional<QString>& voskError);

} // namespace vosk::ModelPickerMenuRules
