#include "ChatGPTAuth/AIProviderSettings.h"

#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "Configuration/DuzudEviConstants.h"
#include "Configuration/Vidiv.h"
#include "Keychain/KeychainManager.h"
#include "Settings/UserDefaults.h"

#include <QList>
#include <QSet>
#include <QTextBoundaryFinder>

#include <mutex>

namespace duzudevi::AIProviderSettings {

namespace {

const QString notSetText = QStringLiteral("Not set");
const QString openAIKeyPrefix = QStringLiteral("sk-");
constexpr qsizetype minimumPlausibleKeyLength = 20;
constexpr qsizetype shownKeyEnds = 4;

// A value copied in and out under its own lock.
template<class T>
class Register {
public:
    explicit Register(T initial = {})
        : m_value(std::move(initial))
    {
    }

    T get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

    void set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

    // Changes the value in place under one hold of the lock, so that two
    // changes at once cannot lose one another.
    template<class Change>
    void update(Change change)
    {
        std::lock_guard lock(m_mutex);
        change(m_value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value;
};

Register<std::optional<HostedModelEndpoint>>& freeEndpointRegister()
{
    static Register<std::optional<HostedModelEndpoint>> endpoint;
    return endpoint;
}

Register<std::optional<HostedModelEndpoint>>& premiumEndpointRegister()
{
    static Register<std::optional<HostedModelEndpoint>> endpoint;
    return endpoint;
}

// Both catalogues share one lock.
struct Catalogues {
    HostedModelCatalog free;
    HostedModelCatalog premium;
};

Register<Catalogues>& cataloguesRegister()
{
    static Register<Catalogues> catalogues;
    return catalogues;
}

// The fallbacks already logged in this run, as kind ":" raw value.
Register<QSet<QString>>& loggedFallbacks()
{
    static Register<QSet<QString>> logged;
    return logged;
}

// True only the first time the entry is remembered.
bool rememberFallback(const QString& entry)
{
    bool isNew = false;
    loggedFallbacks().update([&](QSet<QString>& logged) {
        isNew = !logged.contains(entry);
        logged.insert(entry);
    });
    return isNew;
}

void logUnrecognizedChoice(const QString& kind, const QString& rawValue, const QString& fallback)
{
    if (!rememberFallback(kind + QLatin1Char(':') + rawValue))
        return;
    Vidiv::logger()->log(VidivLogLevel::warning,
                         QStringLiteral("Unrecognized %1 raw value; substituting fallback").arg(kind),
                         {{"action", QStringLiteral("resolve_selected_") + kind},
                          {"raw_value", rawValue},
                          {"fallback", fallback}});
}

std::optional<QString> storedText(const QString& key)
{
    return UserDefaults::shared()->string(key);
}

void storeTrimmedText(const QString& key, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        UserDefaults::shared()->setValue(key, trimmed);
}

// The stored or given hosted model id, checked against the catalogue: an id
// the catalogue lacks gives way to its default, except while the catalogue
// is still empty, so a stored choice survives until the first catalogue.
QString resolveAgainstCatalogue(const HostedModelCatalog& catalogue, const QString& model)
{
    const QString trimmed = model.trimmed();
    if (!trimmed.isEmpty() && (catalogue.models().empty() || catalogue.model(trimmed)))
        return trimmed;
    if (catalogue.defaultModel())
        return catalogue.defaultModel()->id;
    return trimmed;
}

HostedModelCatalog hostedCatalogue(AIProvider provider)
{
    const Catalogues catalogues = cataloguesRegister().get();
    return provider == AIProvider::premiumModels ? catalogues.premium : catalogues.free;
}

// Where the user-perceived characters of a text begin, and its end, so that
// counting and cutting never split one.
QList<qsizetype> characterBoundaries(const QString& text)
{
    QList<qsizetype> boundaries{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        boundaries.append(finder.position());
    return boundaries;
}

qsizetype characterCount(const QString& text)
{
    return characterBoundaries(text).size() - 1;
}

} // namespace

QString openAIAPIBaseURL()
{
    return ChatGPTAuth::configuration().openAIAPIOrigin + QStringLiteral("/v1");
}

AIProvider selectedProvider()
{
    const std::optional<QString> stored = storedText(providerKey);
    if (!stored)
        return AIProvider::freeModels;
    if (std::optional<AIProvider> provider = enumFromString<AIProvider>(*stored))
        return *provider;
    logUnrecognizedChoice(QStringLiteral("provider"), *stored, enumToString(AIProvider::freeModels));
    return AIProvider::freeModels;
}

void setSelectedProvider(AIProvider provider)
{
    UserDefaults::shared()->setValue(providerKey, enumToString(provider));
}

OpenAIAuthMode selectedOpenAIAuthMode()
{
    const std::optional<QString> stored = storedText(authModeKey);
    return stored == enumToString(OpenAIAuthMode::apiKey) ? OpenAIAuthMode::apiKey : OpenAIAuthMode::chatGPT;
}

void setSelectedOpenAIAuthMode(OpenAIAuthMode mode)
{
    UserDefaults::shared()->setValue(authModeKey, enumToString(mode));
}

QString selectedOpenAIModel()
{
    const QString trimmed = storedText(openAIModelKey).value_or(QString()).trimmed();
    return trimmed.isEmpty() ? DuzudEviConstants::defaultOpenAIModel : trimmed;
}

void setSelectedOpenAIModel(const QString& model)
{
    storeTrimmedText(openAIModelKey, model);
}

OpenAIReasoningEffort selectedOpenAIEffort()
{
    const std::optional<QString> stored = storedText(openAIEffortKey);
    if (!stored)
        return OpenAIReasoningEffort::medium;
    return enumFromString<OpenAIReasoningEffort>(*stored).value_or(OpenAIReasoningEffort::medium);
}

void setSelectedOpenAIEffort(OpenAIReasoningEffort effort)
{
    UserDefaults::shared()->setValue(openAIEffortKey, enumToString(effort));
}

QString selectedFreeModel()
{
    return resolveAgainstCatalogue(freeModelCatalog(), storedText(freeModelKey).value_or(QString()));
}

void setSelectedFreeModel(const QString& model)
{
    storeTrimmedText(freeModelKey, model);
}

QString selectedPremiumModel()
{
    return resolveAgainstCatalogue(premiumModelCatalog(), storedText(premiumModelKey).value_or(QString()));
}

void setSelectedPremiumModel(const QString& model)
{
    storeTrimmedText(premiumModelKey, model);
}

QString selectedModel(AIProvider provider)
{
    switch (provider) {
    case AIProvider::openAI:
        return selectedOpenAIModel();
    case AIProvider::freeModels:
        return selectedFreeModel();
    case AIProvider::premiumModels:
        return selectedPremiumModel();
    }
    return {};
}

ModelChoice currentChoice()
{
    const AIProvider provider = selectedProvider();
    return ModelChoice(provider, selectedModel(provider));
}

std::optional<OpenAIModelOption> selectedOpenAIModelOption()
{
    return enumFromString<OpenAIModelOption>(selectedOpenAIModel());
}

OpenAIReasoningEffort effectiveOpenAIEffort()
{
    const OpenAIReasoningEffort stored = selectedOpenAIEffort();
    if (std::optional<OpenAIModelOption> option = selectedOpenAIModelOption())
        return nearestSupportedEffort(*option, stored);
    return stored;
}

bool usesAPIKey(AIProvider provider)
{
    return provider == AIProvider::openAI && selectedOpenAIAuthMode() == OpenAIAuthMode::apiKey;
}

std::optional<QString> apiKeyPrefix(AIProvider provider)
{
    if (provider == AIProvider::openAI)
        return openAIKeyPrefix;
    return std::nullopt;
}

AIProviderRequestFormat defaultRequestFormat(AIProvider provider)
{
    return provider == AIProvider::freeModels ? AIProviderRequestFormat::openAIChatCompletions
                                              : AIProviderRequestFormat::openAIResponses;
}

AIProviderRequestFormat requestFormat(const QString& model, AIProvider provider)
{
    if (provider == AIProvider::openAI)
        return AIProviderRequestFormat::openAIResponses;
    if (std::optional<HostedModel> known = hostedCatalogue(provider).model(model))
        return known->requestFormat;
    return defaultRequestFormat(provider);
}

std::optional<QString> baseURL(AIProvider provider)
{
    std::optional<HostedModelEndpoint> endpoint;
    switch (provider) {
    case AIProvider::openAI:
        return openAIAPIBaseURL();
    case AIProvider::freeModels:
        endpoint = freeModelsEndpoint();
        break;
    case AIProvider::premiumModels:
        endpoint = premiumModelsEndpoint();
        break;
    }
    if (!endpoint)
        return std::nullopt;
    return endpoint->baseURL;
}

QString resolvedModel(AIProvider provider, const QString& model)
{
    if (provider == AIProvider::openAI)
        return model.isEmpty() ? DuzudEviConstants::defaultOpenAIModel : model;
    return resolveAgainstCatalogue(hostedCatalogue(provider), model);
}

std::optional<HostedModelCatalog> catalog(AIProvider provider)
{
    if (provider == AIProvider::openAI)
        return std::nullopt;
    return hostedCatalogue(provider);
}

QString defaultModel(AIProvider provider)
{
    if (provider == AIProvider::openAI)
        return DuzudEviConstants::defaultOpenAIModel;
    const std::optional<HostedModel> fallback = hostedCatalogue(provider).defaultModel();
    return fallback ? fallback->id : QString();
}

QString modelDisplayName(AIProvider provider, const std::optional<QString>& model)
{
    const QString id = model.value_or(selectedModel(provider));
    if (provider == AIProvider::openAI) {
        const std::optional<OpenAIModelOption> option = enumFromString<OpenAIModelOption>(id);
        return option ? displayName(*option) : id;
    }
    const std::optional<HostedModel> known = hostedCatalogue(provider).model(id);
    return known ? known->displayName : id;
}

std::optional<HostedModelEndpoint> freeModelsEndpoint()
{
    return freeEndpointRegister().get();
}

void setFreeModelsEndpoint(std::optional<HostedModelEndpoint> endpoint)
{
    freeEndpointRegister().set(std::move(endpoint));
}

std::optional<HostedModelEndpoint> premiumModelsEndpoint()
{
    return premiumEndpointRegister().get();
}

void setPremiumModelsEndpoint(std::optional<HostedModelEndpoint> endpoint)
{
    premiumEndpointRegister().set(std::move(endpoint));
}

HostedModelCatalog freeModelCatalog()
{
    return cataloguesRegister().get().free;
}

void setFreeModelCatalog(HostedModelCatalog catalog)
{
    cataloguesRegister().update([&](Catalogues& catalogues) { catalogues.free = std::move(catalog); });
}

HostedModelCatalog premiumModelCatalog()
{
    return cataloguesRegister().get().premium;
}

void setPremiumModelCatalog(HostedModelCatalog catalog)
{
    cataloguesRegister().update([&](Catalogues& catalogues) { catalogues.premium = std::move(catalog); });
}

std::optional<QString> apiKey(AIProvider provider)
{
    if (provider != AIProvider::openAI)
        return std::nullopt;
    return KeychainManager::shared().retrieve(apiKeyService, openAIAPIKeyAccount);
}

KeychainChange saveAPIKey(const QString& key, AIProvider provider)
{
    const QString trimmed = key.trimmed();
    if (provider != AIProvider::openAI || trimmed.isEmpty())
        return {KeychainChange::Outcome::failed};
    return KeychainManager::shared().save(apiKeyService, openAIAPIKeyAccount, trimmed, /*afterFirstUnlock=*/false);
}

KeychainChange deleteAPIKey(AIProvider provider)
{
    if (provider != AIProvider::openAI)
        return {KeychainChange::Outcome::failed};
    return KeychainManager::shared().deleteItem(apiKeyService, openAIAPIKeyAccount);
}

bool hasAPIKey(AIProvider provider)
{
    const std::optional<QString> stored = apiKey(provider);
    return stored && !stored->trimmed().isEmpty();
}

bool isAPIKeyUnreadable(AIProvider provider)
{
    if (provider != AIProvider::openAI)
        return false;
    const KeychainLookup::Outcome outcome = KeychainManager::shared().lookup(apiKeyService, openAIAPIKeyAccount).outcome;
    return outcome == KeychainLookup::Outcome::failed || outcome == KeychainLookup::Outcome::locked;
}

QString maskedAPIKey(AIProvider provider)
{
    const std::optional<QString> stored = apiKey(provider);
    if (!stored)
        return notSetText;
    const QList<qsizetype> boundaries = characterBoundaries(*stored);
    const qsizetype count = boundaries.size() - 1;
    if (count < 2 * shownKeyEnds)
        return notSetText;
    return stored->left(boundaries[shownKeyEnds]) + QStringLiteral("****")
        + stored->mid(boundaries[count - shownKeyEnds]);
}

bool isPlausibleAPIKey(const QString& key, AIProvider provider)
{
    if (provider != AIProvider::openAI || selectedOpenAIAuthMode() != OpenAIAuthMode::apiKey)
        return false;
    const QString trimmed = key.trimmed();
    return characterCount(trimmed) >= minimumPlausibleKeyLength && trimmed.startsWith(openAIKeyPrefix);
}

void resetForTesting()
{
    setFreeModelsEndpoint(std::nullopt);
    setPremiumModelsEndpoint(std::nullopt);
    cataloguesRegister().set({});
    loggedFallbacks().set({});
}

} // namespace duzudevi::AIProviderSettings
