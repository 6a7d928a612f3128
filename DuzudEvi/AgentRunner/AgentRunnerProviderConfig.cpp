/*
 * Works out how a request reaches its model: address, key, headers, context scope and, where there
 * is a way, how to renew the credentials. resolveProviderConfig fills in what the providers have
 * in common and sends the config down one of three roads: a hosted endpoint, the person's own
 * OpenAI key or the ChatGPT sign-in. Each road completes the config or throws a VidivError with
 * text for the person. The renewal callbacks travel in the config and carry their own state.
 */
#include "AgentRunner/AgentRunner.h"

#include "AgentRunner/VidivSystemPrompt.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Configuration/Vidiv.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/EnumStrings.h"

#include <memory>
#include <mutex>

namespace duzudevi {

namespace {

const QString resolveAction = QStringLiteral("resolve_provider_config");

void logResolved(const ProviderRequestConfig& config, std::optional<QString> authMode)
{
    // Key and headers stay out of the log; only provider, model and, where given, the sign-in mode
    // are written.
    LogFields fields{{QStringLiteral("action"), resolveAction},
                     {QStringLiteral("provider"), enumToString(config.provider)},
                     {QStringLiteral("model"), config.model}};
    if (authMode)
        fields.insert(QStringLiteral("auth_mode"), *authMode);
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Provider request config resolved"), fields);
}

void logUnavailable(const QString& message, AIProvider provider, std::optional<QString> error = std::nullopt)
{
    LogFields fields{{QStringLiteral("action"), resolveAction}, {QStringLiteral("provider"), enumToString(provider)}};
    if (error)
        fields.insert(QStringLiteral("error"), *error);
    Vidiv::logger()->log(VidivLogLevel::warning, message, fields);
}

// The access token one ChatGPT request sends now, so that each refresh can
// name the token that was refused last.
class LockedToken {
public:
    explicit LockedToken(QString token)
        : m_token(std::move(token))
    {
    }

    QString token() const
    {
        std::scoped_lock lock(m_lock);
        return m_token;
    }

    void setToken(QString token)
    {
        std::scoped_lock lock(m_lock);
        m_token = std::move(token);
    }

private:
    mutable std::mutex m_lock;
    QString m_token;
};

QCoro::Task<ProviderCredentials> refreshChatGPTCredentials(std::shared_ptr<LockedToken> token)
{
    // token() gives a copy, so no lock is held during the wait. The stored token is then replaced,
    // so each refresh names the latest one: A is sent and refused, B comes back, and the next
    // refresh passes B.
    const ChatGPTCredentials credentials = co_await ChatGPTAuth::currentCredentials(token->token());
    token->setToken(credentials.accessToken);
    co_return ProviderCredentials{credentials.accessToken, credentials.requestHeaders()};
}

void makeCurrentEndpoint(AIProvider provider, HostedModelEndpoint endpoint)
{
    if (provider == AIProvider::premiumModels)
        AIProviderSettings::setPremiumModelsEndpoint(std::move(endpoint));
    else
        AIProviderSettings::setFreeModelsEndpoint(std::move(endpoint));
}

// Later requests start with the refreshed endpoint too.
QCoro::Task<ProviderCredentials> refreshHostedCredentials(HostedModelEndpoint::Refresh refresh, AIProvider provider,
                                                          QString model)
{
    const HostedModelEndpoint endpoint = co_await refresh();
    makeCurrentEndpoint(provider, endpoint);
    co_return ProviderCredentials{endpoint.apiKey, endpoint.modelHeaders.value(model)};
}

QCoro::Task<ProviderRequestConfig> chatGPTRoad(ProviderRequestConfig config)
{
    ChatGPTCredentials credentials;
    try {
        credentials = co_await ChatGPTAuth::currentCredentials();
    } catch (const std::exception& failure) {
        const QString description = UserFacingError::descriptionOf(failure);
        logUnavailable(QStringLiteral("ChatGPT credentials unavailable"), config.provider, description);
        throw VidivError::serviceError(description);
    }
    config.baseURL = ChatGPTAuth::codexBaseURL();
    config.apiKey = credentials.accessToken;
    config.extraHeaders = credentials.requestHeaders();
    config.contextScope = ChatGPTAuth::contextScope(credentials.accountID);
    // Starts with the token the first request sends, since that is the one the first refresh has
    // to name as refused.
    auto token = std::make_shared<LockedToken>(credentials.accessToken);
    config.refreshCredentials = [token] { return refreshChatGPTCredentials(token); };
    logResolved(config, QStringLiteral("chatgpt"));
    co_return config;
}

ProviderRequestConfig apiKeyRoad(ProviderRequestConfig config)
{
    // A missing key and one of blanks alone both come out empty, and " abc " becomes "abc", so the
    // tests below see the bare key.
    const QString key = AIProviderSettings::apiKey(config.provider).value_or(QString()).trimmed();
    // Tested before the missing key: an unreadable key comes out empty too, and the person would
    // otherwise be told to add a key that is already saved.
    if (key.isEmpty() && AIProviderSettings::isAPIKeyUnreadable(config.provider)) {
        logUnavailable(QStringLiteral("Selected provider's API key is unreadable"), config.provider);
        throw VidivError::serviceError(
            QStringLiteral("The keyring is locked, so your saved OpenAI API key can't be read. Unlock it in Accounts."));
    }
    if (key.isEmpty()) {
        logUnavailable(QStringLiteral("Selected provider has no API key"), config.provider);
        throw VidivError::serviceError(QStringLiteral("Add your OpenAI API key in Accounts to start coding."));
    }
    if (!AIProviderSettings::isPlausibleAPIKey(key, config.provider))
        throw VidivError::serviceError(
            QStringLiteral("The OpenAI API key in Accounts does not look valid. Check it and try again."));
    // Neither a context scope nor a refresh is set on this road: makeLoop falls back to the
    // provider's name, and there is no token to renew.
    config.baseURL = AIProviderSettings::baseURL(config.provider).value_or(QString());
    config.apiKey = key;
    logResolved(config, std::nullopt);
    return config;
}

ProviderRequestConfig hostedRoad(ProviderRequestConfig config)
{
    const bool premium = config.provider == AIProvider::premiumModels;
    const std::optional<HostedModelEndpoint> endpoint =
        premium ? AIProviderSettings::premiumModelsEndpoint() : AIProviderSettings::freeModelsEndpoint();
    // An endpoint without an address or a key counts as none at all, so neither blank reaches a
    // loop.
    if (!endpoint || endpoint->baseURL.isEmpty() || endpoint->apiKey.isEmpty()) {
        logUnavailable(premium ? QStringLiteral("Premium Models selected without a hosted endpoint")
                               : QStringLiteral("Free Models selected without a hosted endpoint"),
                       config.provider);
        throw VidivError::serviceError(
            premium ? QStringLiteral("Premium models are not available right now. Pick another model to keep coding.")
                    : QStringLiteral("Free models are not available in this build. Pick another model to keep coding."));
    }
    config.baseURL = endpoint->baseURL;
    config.apiKey = endpoint->apiKey;
    config.extraHeaders = endpoint->modelHeaders.value(config.model);
    // Names the model besides the provider, so another hosted model means another scope; the
    // scopes of the other two roads do not take in the model.
    config.contextScope = enumToString(config.provider) + QLatin1Char(':') + config.model;
    // An endpoint that cannot be renewed leaves the callback empty; wrapping an empty refresh
    // would make it look usable.
    if (endpoint->refresh) {
        config.refreshCredentials = [refresh = endpoint->refresh, provider = config.provider, model = config.model] {
            return refreshHostedCredentials(refresh, provider, model);
        };
    }
    logResolved(config, std::nullopt);
    return config;
}

} // namespace

QCoro::Task<ProviderRequestConfig> AgentRunner::resolveProviderConfig(AIProvider provider, QString model)
{
    ProviderRequestConfig config;
    config.provider = provider;
    // The resolved model may differ from the one asked for, so the roads read config.model and not
    // the parameter.
    config.model = AIProviderSettings::resolvedModel(provider, model);
    config.maxToolRounds = Vidiv::maxToolRounds();
    config.systemPrompt = VidivSystemPrompt::text();
    // Only openAI has a choice of sign-in; every other provider value goes to hostedRoad, which
    // treats anything but premiumModels as the free models.
    if (provider != AIProvider::openAI)
        co_return hostedRoad(std::move(config));
    if (AIProviderSettings::selectedOpenAIAuthMode() == OpenAIAuthMode::apiKey)
        co_return apiKeyRoad(std::move(config));
    co_return co_await chatGPTRoad(std::move(config));
}

} // namespace duzudevi
