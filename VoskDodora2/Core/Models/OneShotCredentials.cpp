/*
 * Resolves the model id first, then takes credentials from one of three sources, chosen by
 * provider and, for OpenAI, by the selected sign-in mode. Each source fills the same Credentials
 * value, which the request builders turn into a URL, headers and body. A missing model, API key or
 * hosted endpoint is thrown as a service error before any request is built.
 */
#include "Core/Models/OneShotModelClient.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Configuration/Vidiv.h"
#include "Errors/VidivError.h"

namespace vosk::OneShotModelClient {

using duzudevi::AIProvider;
using duzudevi::VidivError;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

namespace {

Credentials openAIKeyCredentials(const QString& model)
{
    // A stored key of white space alone trims to nothing and counts as missing.
    const QString key = AIProviderSettings::apiKey(AIProvider::openAI).value_or(QString()).trimmed();
    if (key.isEmpty())
        throw VidivError::serviceError(QStringLiteral("Please add your OpenAI API key in Accounts."));
    // Without a base URL the field is an empty string, which makeRequest refuses as a
    // configuration error.
    return {AIProvider::openAI, key, AIProviderSettings::baseURL(AIProvider::openAI).value_or(QString()), model, {}, false};
}

QCoro::Task<Credentials> chatGPTCredentials(QString model)
{
    const duzudevi::ChatGPTCredentials signIn = co_await duzudevi::ChatGPTAuth::currentCredentials();
    co_return Credentials{AIProvider::openAI, signIn.accessToken, duzudevi::ChatGPTAuth::codexBaseURL(), model,
                          signIn.requestHeaders(), true};
}

Credentials hostedCredentials(AIProvider provider, const QString& model)
{
    const bool isFree = provider == AIProvider::freeModels;
    // VoskProxy installs and removes these endpoints, so there is none after it has found nobody
    // signed in.
    const std::optional<duzudevi::HostedModelEndpoint> endpoint =
        isFree ? AIProviderSettings::freeModelsEndpoint() : AIProviderSettings::premiumModelsEndpoint();
    if (!endpoint) {
        throw VidivError::serviceError(isFree ? QStringLiteral("Free models are not available in this build.")
                                              : QStringLiteral("Premium models are not available right now."));
    }
    return {provider, endpoint->apiKey, endpoint->baseURL, model, endpoint->headers(model), false};
}

} // namespace

QCoro::Task<Credentials> oneShotCredentials(AIProvider provider, QString model)
{
    const QString resolved = AIProviderSettings::resolvedModel(provider, model);
    // Checked before a credential source is chosen, so a call without a model refreshes no ChatGPT
    // token.
    if (resolved.isEmpty()) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("One-shot model call has no resolved model"),
                                       {{QStringLiteral("action"), QStringLiteral("oneShotCredentials")},
                                        {QStringLiteral("provider"), duzudevi::displayName(provider)}});
        throw VidivError::serviceError(QStringLiteral("No model is configured for %1.").arg(duzudevi::displayName(provider)));
    }
    // Whatever is not OpenAI counts as hosted; there, only freeModels selects the free endpoint.
    if (provider != AIProvider::openAI)
        co_return hostedCredentials(provider, resolved);
    if (AIProviderSettings::selectedOpenAIAuthMode() == duzudevi::OpenAIAuthMode::apiKey)
        co_return openAIKeyCredentials(resolved);
    co_return co_await chatGPTCredentials(resolved);
}

} // namespace vosk::OneShotModelClient
