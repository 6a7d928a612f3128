#pragma once

#include "Keychain/KeychainChange.h"
#include "Providers/AIProvider.h"
#include "Providers/AIProviderRequestFormat.h"
#include "Providers/HostedModelCatalog.h"
#include "Providers/HostedModelEndpoint.h"
#include "Providers/ModelChoice.h"
#include "Providers/OpenAIAuthMode.h"
#include "Providers/OpenAIModelOption.h"
#include "Providers/OpenAIReasoningEffort.h"

#include <QString>
#include <optional>

namespace duzudevi {

// Everything the process knows about which model to use and how to reach it:
// the person's stored choices (in the shared UserDefaults), the OpenAI API
// key (in the keychain), the hosted endpoints and catalogues the application
// installs (in memory, empty at every start), and what follows from them.
//
// Usable from any thread. Reads never fail: missing, unreadable or unknown
// stored values give fixed fallbacks. Each endpoint register has its own
// lock, both catalogues share one; locks are held only to copy a value.
namespace AIProviderSettings {

// Keys of the stored choices, shared with the application's settings views.
inline const QString providerKey = QStringLiteral("selectedAIProvider");
inline const QString authModeKey = QStringLiteral("selectedOpenAIAuthMode");
inline const QString openAIModelKey = QStringLiteral("selectedOpenAIModel");
inline const QString openAIEffortKey = QStringLiteral("selectedOpenAIEffort");
inline const QString freeModelKey = QStringLiteral("selectedFreeModel");
inline const QString premiumModelKey = QStringLiteral("selectedPremiumModel");

// The keychain item of the OpenAI API key.
inline const QString apiKeyService = QStringLiteral("com.quastlerbine.quiverbox.aiProviders");
inline const QString openAIAPIKeyAccount = QStringLiteral("openai_api_key");

// The OpenAI API origin of ChatGPTAuth::configuration() followed by "/v1":
// where the openAI provider is reached in API-key mode.
QString openAIAPIBaseURL();

// Stored choices. A missing or unknown provider reads as freeModels (an
// unknown one is logged once per text and run); an unknown auth mode as
// chatGPT; an unknown effort as medium; a blank OpenAI model as "gpt-6-sol";
// the hosted models resolve against their catalogues.
AIProvider selectedProvider();
void setSelectedProvider(AIProvider provider);
OpenAIAuthMode selectedOpenAIAuthMode();
void setSelectedOpenAIAuthMode(OpenAIAuthMode mode);
QString selectedOpenAIModel();
// Stores the id trimmed; a blank id stores nothing. The same for the hosted models.
void setSelectedOpenAIModel(const QString& model);
OpenAIReasoningEffort selectedOpenAIEffort();
void setSelectedOpenAIEffort(OpenAIReasoningEffort effort);
QString selectedFreeModel();
void setSelectedFreeModel(const QString& model);
QString selectedPremiumModel();
void setSelectedPremiumModel(const QString& model);

// What follows from the choices and registers.
QString selectedModel(AIProvider provider);
ModelChoice currentChoice();
std::optional<OpenAIModelOption> selectedOpenAIModelOption();
// The effort actually sent: brought to the nearest one the selected model accepts.
OpenAIReasoningEffort effectiveOpenAIEffort();
bool usesAPIKey(AIProvider provider);
std::optional<QString> apiKeyPrefix(AIProvider provider);
AIProviderRequestFormat defaultRequestFormat(AIProvider provider);
AIProviderRequestFormat requestFormat(const QString& model, AIProvider provider);
// None for a hosted provider while its endpoint is not set.
std::optional<QString> baseURL(AIProvider provider);
// The model id a request will use for this provider and model text.
QString resolvedModel(AIProvider provider, const QString& model);
// None for openAI.
std::optional<HostedModelCatalog> catalog(AIProvider provider);
QString defaultModel(AIProvider provider);
// The name shown for a model id; without one, for the provider's selected model.
QString modelDisplayName(AIProvider provider, const std::optional<QString>& model = std::nullopt);

// Registers the application fills.
std::optional<HostedModelEndpoint> freeModelsEndpoint();
void setFreeModelsEndpoint(std::optional<HostedModelEndpoint> endpoint);
std::optional<HostedModelEndpoint> premiumModelsEndpoint();
void setPremiumModelsEndpoint(std::optional<HostedModelEndpoint> endpoint);
HostedModelCatalog freeModelCatalog();
void setFreeModelCatalog(HostedModelCatalog catalog);
HostedModelCatalog premiumModelCatalog();
void setPremiumModelCatalog(HostedModelCatalog catalog);

// The OpenAI API key. Only openAI has one: for the other providers these
// answer none, false or "Not set" without touching the keychain.
std::optional<QString> apiKey(AIProvider provider);
// Saves the key trimmed; a blank key saves nothing and answers failed.
KeychainChange saveAPIKey(const QString& key, AIProvider provider);
// Done when the item is gone afterwards, also when there was none.
KeychainChange deleteAPIKey(AIProvider provider);
bool hasAPIKey(AIProvider provider);
// Whether the keychain failed to give the key back (locked, or it refused),
// which is not the same as holding none.
bool isAPIKeyUnreadable(AIProvider provider);
// The first and last four characters around "****", or "Not set".
QString maskedAPIKey(AIProvider provider);
// Whether a key may be sent: openAI in API-key mode, "sk-" and at least 20 characters.
bool isPlausibleAPIKey(const QString& key, AIProvider provider);

// Empties the registers and the memory of logged fallbacks, as at a fresh
// start. For tests.
void resetForTesting();

} // namespace AIProviderSettings
} // namespace duzudevi
