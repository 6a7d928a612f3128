/*
 * Checks how AIProviderSettings turns stored state into a provider, model, effort, endpoint and
 * API key, including what it answers when that state is missing, malformed or unreadable. Three
 * kinds of state are involved: user defaults, the catalogues and endpoint registered in memory,
 * and the keychain. The fixture puts an in-memory keychain behind the shared KeychainManager and
 * resets the settings around each test, because both outlive a single test. Tests often plant raw
 * values with store() or putItem(), which skips the setters' trimming and checks, and then read
 * through the public getters. Others go through the setters and look at the stored text directly.
 */
#include "CapturingLogger.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "InMemoryKeychainBackend.h"
#include "Keychain/KeychainManager.h"
#include "ScopedChatGPTAuthConfiguration.h"
#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

#include <thread>

using namespace duzudevi;
using testsupport::InMemoryKeychainBackend;
using Operation = InMemoryKeychainBackend::Operation;

namespace {

// The display name differs from the id on purpose, so a test can tell a catalogue lookup from an
// id handed straight back: "p-1" becomes "p-1 Model".
HostedModel hostedModel(const QString& id, AIProviderRequestFormat format = AIProviderRequestFormat::openAIChatCompletions)
{
    return HostedModel{.id = id, .displayName = id + QStringLiteral(" Model"), .requestFormat = format,
                       .contextWindow = 128'000, .acceptsImages = true};
}

// gtest builds a new fixture object for each test, so the members below exist before SetUp() runs
// and start out fresh. Only the state behind KeychainManager::shared() and the static settings has
// to be put back by hand.
class AIProviderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setBackend() hands back the backend it replaces. It is kept so that TearDown() can
        // restore it; otherwise later tests in the same process would go on using this fixture's
        // keychain.
        previousKeychain = KeychainManager::shared().setBackend(keychain);
        // Catalogues and endpoints are registered through static functions, so one left by another
        // test would change the defaults expected here, such as the empty free model before any
        // catalogue is set.
        AIProviderSettings::resetForTesting();
    }

    void TearDown() override
    {
        KeychainManager::shared().setBackend(previousKeychain);
        AIProviderSettings::resetForTesting();
    }

    // Writes a raw stored value, as an older version or another program could.
    void store(const QString& key, const QVariant& value) { ASSERT_TRUE(defaults->setValue(key, value)); }

    // Filters on the action name, so events logged for other reasons do not upset the counts.
    QList<testsupport::CapturedEvent> providerWarnings() const
    {
        return logger->eventsWithAction("resolve_selected_provider");
    }

    testsupport::ScopedUserDefaults defaults;
    testsupport::ScopedCapturingLogger logger;
    std::shared_ptr<InMemoryKeychainBackend> keychain = std::make_shared<InMemoryKeychainBackend>();
    std::shared_ptr<KeychainBackend> previousKeychain;
};

} // namespace

// A stored provider that is not recognised reads as freeModels and gives one warning for each
// distinct text, not one for each read. Missing values and values of the wrong type take the same
// fallback without a warning.
TEST_F(AIProviderSettingsTest, AnUnknownStoredProviderFallsBackAndIsLoggedOncePerText)
{
    EXPECT_EQ(AIProviderSettings::selectedProvider(), AIProvider::freeModels);
    store(AIProviderSettings::providerKey, true); // not text: counts as missing
    EXPECT_EQ(AIProviderSettings::selectedProvider(), AIProvider::freeModels);
    EXPECT_TRUE(providerWarnings().isEmpty());

    store(AIProviderSettings::providerKey, QStringLiteral("anthropic"));
    EXPECT_EQ(AIProviderSettings::selectedProvider(), AIProvider::freeModels);
    // The second read of the same text must add no warning, so the count below stays at 1 after
    // two reads.
    EXPECT_EQ(AIProviderSettings::selectedProvider(), AIProvider::freeModels);
    ASSERT_EQ(providerWarnings().size(), 1);
    const testsupport::CapturedEvent warning = providerWarnings().first();
    EXPECT_EQ(warning.level, VidivLogLevel::warning);
    EXPECT_EQ(warning.message, QStringLiteral("Unrecognized provider raw value; substituting fallback"));
    // The fields are compared as a whole, so adding, dropping or renaming one breaks this check.
    EXPECT_EQ(warning.fields, (LogFields{{"action", "resolve_selected_provider"},
                                         {"raw_value", "anthropic"},
                                         {"fallback", "freeModels"}}));

    // Another unrecognised text is reported in its own right, which takes the count from 1 to 2.
    // It also shows that a capitalised spelling is not accepted as a provider.
    store(AIProviderSettings::providerKey, QStringLiteral("OpenAI"));
    EXPECT_EQ(AIProviderSettings::selectedProvider(), AIProvider::freeModels);
    EXPECT_EQ(providerWarnings().size(), 2);

    AIProviderSettings::setSelectedProvider(AIProvider::premiumModels);
    EXPECT_EQ(defaults->string(AIProviderSettings::providerKey), QStringLiteral("premiumModels"));
    EXPECT_EQ(AIProviderSettings::selectedProvider(), AIProvider::premiumModels);
}

// Unlike the provider, an unrecognised auth mode or effort leaves no trace in the log. The stored
// texts are matched with their case: "API_KEY" is not "api_key", and "Max" is not an effort.
TEST_F(AIProviderSettingsTest, AuthModeAndEffortFallBackSilently)
{
    EXPECT_EQ(AIProviderSettings::selectedOpenAIAuthMode(), OpenAIAuthMode::chatGPT);
    store(AIProviderSettings::authModeKey, QStringLiteral("API_KEY"));
    EXPECT_EQ(AIProviderSettings::selectedOpenAIAuthMode(), OpenAIAuthMode::chatGPT);
    AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey);
    EXPECT_EQ(defaults->string(AIProviderSettings::authModeKey), QStringLiteral("api_key"));
    EXPECT_EQ(AIProviderSettings::selectedOpenAIAuthMode(), OpenAIAuthMode::apiKey);

    EXPECT_EQ(AIProviderSettings::selectedOpenAIEffort(), OpenAIReasoningEffort::medium);
    store(AIProviderSettings::openAIEffortKey, QStringLiteral("Max"));
    EXPECT_EQ(AIProviderSettings::selectedOpenAIEffort(), OpenAIReasoningEffort::medium);
    AIProviderSettings::setSelectedOpenAIEffort(OpenAIReasoningEffort::xhigh);
    EXPECT_EQ(defaults->string(AIProviderSettings::openAIEffortKey), QStringLiteral("xhigh"));
    // The whole log is checked here, not just one action, so a warning under any name would fail
    // the test.
    EXPECT_TRUE(logger->events().isEmpty());
}

// Trimming happens on both sides: the setter trims before storing, and the getter trims what it
// finds, since a raw value may not have come through the setter.
TEST_F(AIProviderSettingsTest, TheOpenAIModelIsStoredTrimmedAndABlankOneNeverReplacesIt)
{
    EXPECT_EQ(AIProviderSettings::selectedOpenAIModel(), QStringLiteral("gpt-6-sol"));
    AIProviderSettings::setSelectedOpenAIModel(QStringLiteral("  gpt-5.5\n"));
    EXPECT_EQ(defaults->string(AIProviderSettings::openAIModelKey), QStringLiteral("gpt-5.5"));
    // Text that is blank after trimming is ignored by the setter rather than stored, so the
    // earlier "gpt-5.5" is still selected.
    AIProviderSettings::setSelectedOpenAIModel(QStringLiteral(" \t\n"));
    EXPECT_EQ(AIProviderSettings::selectedOpenAIModel(), QStringLiteral("gpt-5.5"));
    EXPECT_EQ(AIProviderSettings::selectedOpenAIModelOption(), OpenAIModelOption::gpt55);

    // A blank value planted behind the setter's back counts as no choice at all, and the getter
    // answers with the default model.
    store(AIProviderSettings::openAIModelKey, QStringLiteral("   "));
    EXPECT_EQ(AIProviderSettings::selectedOpenAIModel(), QStringLiteral("gpt-6-sol"));
    // A model name that is not among the known options is still a valid choice. It comes back as
    // text, while the option lookup gives nullopt, so callers must handle a selected model without
    // an option.
    store(AIProviderSettings::openAIModelKey, QStringLiteral(" o9-preview "));
    EXPECT_EQ(AIProviderSettings::selectedOpenAIModel(), QStringLiteral("o9-preview"));
    EXPECT_EQ(AIProviderSettings::selectedOpenAIModelOption(), std::nullopt);

    // For openAI an explicitly requested model is passed through untouched, even when it is only
    // spaces. Only the empty request falls back to the default, in contrast to the hosted
    // providers, where the request is trimmed.
    EXPECT_EQ(AIProviderSettings::resolvedModel(AIProvider::openAI, QStringLiteral("  ")), QStringLiteral("  "));
    EXPECT_EQ(AIProviderSettings::resolvedModel(AIProvider::openAI, QString()), QStringLiteral("gpt-6-sol"));
}

// The effective effort can differ from the stored one, because it is fitted to the model selected
// at the time of reading. Changing either setting can therefore change the result.
TEST_F(AIProviderSettingsTest, TheEffectiveEffortIsOneTheSelectedModelAccepts)
{
    struct Case {
        QString model;
        QString effort;
        OpenAIReasoningEffort expected;
    };
    // With "gpt-5.5" a stored "max" comes down to xhigh, while "high" is accepted as it is.
    // "gpt-6-sol" takes "max", and so does the unknown "o9-preview", for which no limit is
    // applied. "extreme" is not an effort, so it first becomes the default medium, which "gpt-5.5"
    // accepts.
    const std::vector<Case> cases{
        {"gpt-5.5", "max", OpenAIReasoningEffort::xhigh},
        {"gpt-5.5", "high", OpenAIReasoningEffort::high},
        {"gpt-6-sol", "max", OpenAIReasoningEffort::max},
        {"o9-preview", "max", OpenAIReasoningEffort::max},
        {"gpt-5.5", "extreme", OpenAIReasoningEffort::medium},
    };
    for (const Case& entry : cases) {
        // Names the model and effort in any failure, since all five cases share the same assertion
        // line.
        SCOPED_TRACE((entry.model + " " + entry.effort).toStdString());
        store(AIProviderSettings::openAIModelKey, entry.model);
        store(AIProviderSettings::openAIEffortKey, entry.effort);
        EXPECT_EQ(AIProviderSettings::effectiveOpenAIEffort(), entry.expected);
    }
}

// A stored hosted model is checked against the catalogue only once one has been registered. Before
// that the choice is returned as stored, so it is not lost while no catalogue has arrived.
TEST_F(AIProviderSettingsTest, AStoredHostedChoiceSurvivesUntilACatalogueLacksIt)
{
    EXPECT_EQ(AIProviderSettings::selectedFreeModel(), QString());
    AIProviderSettings::setSelectedFreeModel(QStringLiteral(" model-a "));
    EXPECT_EQ(defaults->string(AIProviderSettings::freeModelKey), QStringLiteral("model-a"));
    EXPECT_EQ(AIProviderSettings::selectedFreeModel(), QStringLiteral("model-a"));

    // "model-a" is missing from this catalogue, so the selection moves to the default. The default
    // is listed second, which shows that the catalogue's named default is used and not simply its
    // first entry.
    AIProviderSettings::setFreeModelCatalog(HostedModelCatalog({hostedModel("model-c"), hostedModel("model-b")}, QString("model-b")));
    EXPECT_EQ(AIProviderSettings::selectedFreeModel(), QStringLiteral("model-b"));
    // An explicit request is trimmed before the lookup: " model-c" matches "model-c" and wins over
    // the default "model-b".
    EXPECT_EQ(AIProviderSettings::resolvedModel(AIProvider::freeModels, QStringLiteral(" model-c")), QStringLiteral("model-c"));
    EXPECT_EQ(AIProviderSettings::resolvedModel(AIProvider::freeModels, QString()), QStringLiteral("model-b"));
    // The other catalogue is untouched.
    EXPECT_EQ(AIProviderSettings::resolvedModel(AIProvider::premiumModels, QStringLiteral("model-a")), QStringLiteral("model-a"));

    // "model-c" is in the catalogue and gets stored; the blank that follows is ignored, as for the
    // OpenAI model. currentChoice() then joins the selected provider with that provider's own
    // model.
    AIProviderSettings::setSelectedFreeModel(QStringLiteral("model-c"));
    AIProviderSettings::setSelectedFreeModel(QStringLiteral("  "));
    AIProviderSettings::setSelectedProvider(AIProvider::freeModels);
    EXPECT_EQ(AIProviderSettings::currentChoice(), ModelChoice(AIProvider::freeModels, "model-c"));
}

// The format recorded for a model in its provider's catalogue comes first. A model the catalogue
// does not list gets the provider's default, and those defaults differ: chat completions for
// freeModels, responses for premiumModels.
TEST_F(AIProviderSettingsTest, RequestFormatsComeFromTheCatalogueOrTheProvidersDefault)
{
    AIProviderSettings::setFreeModelCatalog(
        HostedModelCatalog({hostedModel("claude-x", AIProviderRequestFormat::anthropicMessages)}, std::nullopt));

    EXPECT_EQ(AIProviderSettings::requestFormat("claude-x", AIProvider::freeModels), AIProviderRequestFormat::anthropicMessages);
    EXPECT_EQ(AIProviderSettings::requestFormat("unknown", AIProvider::freeModels), AIProviderRequestFormat::openAIChatCompletions);
    EXPECT_EQ(AIProviderSettings::requestFormat("unknown", AIProvider::premiumModels), AIProviderRequestFormat::openAIResponses);
    // "claude-x" is registered, but only in the free catalogue. The openAI provider does not
    // consult it, so the same id gets the responses format here.
    EXPECT_EQ(AIProviderSettings::requestFormat("claude-x", AIProvider::openAI), AIProviderRequestFormat::openAIResponses);
}

TEST_F(AIProviderSettingsTest, BaseURLsFollowTheConfigurationAndTheEndpointRegisters)
{
    for (const QString& origin : {QStringLiteral("https://api.openai.com"), QStringLiteral("http://127.0.0.1:9")}) {
        // Lives for one pass of the loop, so each origin is in force only for its own check. The
        // OpenAI address is worked out from the configuration at the time of the call, with "/v1"
        // added.
        const testsupport::ScopedChatGPTAuthConfiguration configured(origin);
        EXPECT_EQ(AIProviderSettings::baseURL(AIProvider::openAI), origin + QStringLiteral("/v1"));
    }

    // A hosted provider has no address until an endpoint is registered, so callers must be ready
    // for nullopt.
    EXPECT_EQ(AIProviderSettings::baseURL(AIProvider::premiumModels), std::nullopt);
    const HostedModelEndpoint endpoint{.baseURL = "https://gateway.example/premium", .apiKey = "k", .modelHeaders = {}, .refresh = {}};
    AIProviderSettings::setPremiumModelsEndpoint(endpoint);
    EXPECT_EQ(AIProviderSettings::baseURL(AIProvider::premiumModels), QStringLiteral("https://gateway.example/premium"));
    EXPECT_EQ(AIProviderSettings::premiumModelsEndpoint(), endpoint);
    // Registering the premium endpoint must not give the free provider an address: the two are
    // held apart.
    EXPECT_EQ(AIProviderSettings::baseURL(AIProvider::freeModels), std::nullopt);
    // Passing nullopt withdraws the endpoint, and the address goes with it.
    AIProviderSettings::setPremiumModelsEndpoint(std::nullopt);
    EXPECT_EQ(AIProviderSettings::baseURL(AIProvider::premiumModels), std::nullopt);
}

TEST_F(AIProviderSettingsTest, CataloguesGiveDefaultModelsAndDisplayNames)
{
    const HostedModelCatalog premium({hostedModel("p-1"), hostedModel("p-2")}, QString("p-2"));
    AIProviderSettings::setPremiumModelCatalog(premium);

    EXPECT_EQ(AIProviderSettings::catalog(AIProvider::premiumModels), premium);
    // A hosted provider with nothing registered has an empty catalogue, whereas openAI has none at
    // all and gives nullopt. Code that tests for the optional alone cannot tell whether a hosted
    // catalogue has been loaded.
    EXPECT_EQ(AIProviderSettings::catalog(AIProvider::freeModels), HostedModelCatalog::empty());
    EXPECT_EQ(AIProviderSettings::catalog(AIProvider::openAI), std::nullopt);
    EXPECT_EQ(AIProviderSettings::defaultModel(AIProvider::premiumModels), QStringLiteral("p-2"));
    // Without a catalogue there is no default to name, so the result is an empty string and not
    // nullopt.
    EXPECT_EQ(AIProviderSettings::defaultModel(AIProvider::freeModels), QString());
    EXPECT_EQ(AIProviderSettings::defaultModel(AIProvider::openAI), QStringLiteral("gpt-6-sol"));

    // A listed id gives its display name, an unlisted one such as "gone" or "o9" is shown as it
    // is, and leaving the model out gives the name of the provider's default.
    EXPECT_EQ(AIProviderSettings::modelDisplayName(AIProvider::premiumModels, QString("p-1")), QStringLiteral("p-1 Model"));
    EXPECT_EQ(AIProviderSettings::modelDisplayName(AIProvider::premiumModels, QString("gone")), QStringLiteral("gone"));
    EXPECT_EQ(AIProviderSettings::modelDisplayName(AIProvider::premiumModels), QStringLiteral("p-2 Model"));
    EXPECT_EQ(AIProviderSettings::modelDisplayName(AIProvider::openAI, QString("gpt-5.6-terra")), QStringLiteral("GPT-5.6 Terra"));
    EXPECT_EQ(AIProviderSettings::modelDisplayName(AIProvider::openAI, QString("o9")), QStringLiteral("o9"));
    EXPECT_EQ(AIProviderSettings::modelDisplayName(AIProvider::openAI), QStringLiteral("GPT-6 Sol"));
}

// Two threads write different registers at the same time. If a setter replaced the shared state
// from an outdated copy, one thread could wipe out the other's value, and a final comparison would
// fail.
TEST_F(AIProviderSettingsTest, RegistersSetFromManyThreadsLoseNothing)
{
    const HostedModelCatalog free({hostedModel("f")}, std::nullopt);
    const HostedModelCatalog premium({hostedModel("p")}, std::nullopt);
    std::thread freeWriter([&] {
        for (int round = 0; round < 2000; ++round)
            AIProviderSettings::setFreeModelCatalog(free);
    });
    std::thread premiumWriter([&] {
        for (int round = 0; round < 2000; ++round) {
            AIProviderSettings::setPremiumModelCatalog(premium);
            // The round number serves as the address, so the last write can be recognised: the
            // loop runs from 0 to 1999, and "1999" must be what remains.
            AIProviderSettings::setPremiumModelsEndpoint(HostedModelEndpoint{.baseURL = QString::number(round), .apiKey = {}, .modelHeaders = {}, .refresh = {}});
        }
    });
    // Both threads are joined before anything is read, so the checks see settled values and the
    // captured catalogues outlive their users.
    freeWriter.join();
    premiumWriter.join();

    EXPECT_EQ(AIProviderSettings::freeModelCatalog(), free);
    EXPECT_EQ(AIProviderSettings::premiumModelCatalog(), premium);
    EXPECT_EQ(AIProviderSettings::baseURL(AIProvider::premiumModels), QStringLiteral("1999"));
}

TEST_F(AIProviderSettingsTest, TheAPIKeyIsKeptTrimmedInTheKeychainForOpenAIOnly)
{
    EXPECT_EQ(AIProviderSettings::apiKey(AIProvider::openAI), std::nullopt);
    EXPECT_FALSE(AIProviderSettings::hasAPIKey(AIProvider::openAI));
    // A key that is blank after trimming is turned down and reported as false.
    EXPECT_FALSE(AIProviderSettings::saveAPIKey(QStringLiteral(" \n"), AIProvider::openAI));

    EXPECT_TRUE(AIProviderSettings::saveAPIKey(QStringLiteral("  sk-test-1234567890abcd\n"), AIProvider::openAI));
    // Reads the backend directly under literal names. Changing the service or account text would
    // leave keys saved earlier out of reach, and this line would catch it.
    const auto item = keychain->item("com.quastlerbine.quiverbox.aiProviders", "openai_api_key");
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->data, QByteArray("sk-test-1234567890abcd"));
    EXPECT_EQ(item->protection, KeychainProtection::whenUnlocked);
    EXPECT_EQ(AIProviderSettings::apiKey(AIProvider::openAI), QStringLiteral("sk-test-1234567890abcd"));
    EXPECT_TRUE(AIProviderSettings::hasAPIKey(AIProvider::openAI));
    EXPECT_EQ(AIProviderSettings::maskedAPIKey(AIProvider::openAI), QStringLiteral("sk-t****abcd"));

    // The hosted providers have no key and never reach the keychain.
    const int readsBefore = keychain->callCount(Operation::read);
    // Each call must answer without a keychain read. The counter taken before the loop is compared
    // afterwards, because a read that found nothing would give the same nullopt.
    for (AIProvider hosted : {AIProvider::freeModels, AIProvider::premiumModels}) {
        EXPECT_EQ(AIProviderSettings::apiKey(hosted), std::nullopt);
        EXPECT_FALSE(AIProviderSettings::saveAPIKey(QStringLiteral("sk-test-1234567890abcd"), hosted));
        EXPECT_FALSE(AIProviderSettings::deleteAPIKey(hosted));
        EXPECT_FALSE(AIProviderSettings::hasAPIKey(hosted));
        EXPECT_EQ(AIProviderSettings::maskedAPIKey(hosted), QStringLiteral("Not set"));
        EXPECT_EQ(AIProviderSettings::apiKeyPrefix(hosted), std::nullopt);
        EXPECT_FALSE(AIProviderSettings::usesAPIKey(hosted));
    }
    EXPECT_EQ(keychain->callCount(Operation::read), readsBefore);
    EXPECT_EQ(AIProviderSettings::apiKeyPrefix(AIProvider::openAI), QStringLiteral("sk-"));

    EXPECT_TRUE(AIProviderSettings::deleteAPIKey(AIProvider::openAI));
    // Deleting a key that is already gone still counts as success, so callers may repeat the call.
    EXPECT_TRUE(AIProviderSettings::deleteAPIKey(AIProvider::openAI));
    EXPECT_EQ(AIProviderSettings::maskedAPIKey(AIProvider::openAI), QStringLiteral("Not set"));
}

// Callers get no exception from a keychain failure: a failed read looks like a missing key, and a
// failed save or delete answers false.
TEST_F(AIProviderSettingsTest, KeychainFailuresReadAsNoKeyAndAnswerFalse)
{
    ASSERT_TRUE(AIProviderSettings::saveAPIKey(QStringLiteral("sk-test-1234567890abcd"), AIProvider::openAI));
    const KeychainStatus refused = KeychainStatus::failure(-25308, QStringLiteral("User interaction is not allowed."));
    keychain->failNext(Operation::read, refused);
    // The key saved above already exists, so the next save goes through update rather than add and
    // meets this failure. Each queued failure is used up by one call.
    keychain->failNext(Operation::update, refused);
    keychain->failNext(Operation::remove, refused);

    EXPECT_EQ(AIProviderSettings::apiKey(AIProvider::openAI), std::nullopt);
    EXPECT_FALSE(AIProviderSettings::saveAPIKey(QStringLiteral("sk-other-1234567890abcd"), AIProvider::openAI));
    EXPECT_FALSE(AIProviderSettings::deleteAPIKey(AIProvider::openAI));
    // The read failure has been spent by now, so this read shows that the refused save and delete
    // left the first key in place.
    EXPECT_EQ(AIProviderSettings::apiKey(AIProvider::openAI), QStringLiteral("sk-test-1234567890abcd"));
    for (const auto& event : logger->events())
        EXPECT_FALSE(event.fields.values().contains(QStringLiteral("sk-test-1234567890abcd")));
}

// isAPIKeyUnreadable() separates a keychain that failed from one that has no key, which apiKey()
// cannot do because both give nullopt there.
TEST_F(AIProviderSettingsTest, OnlyAKeychainThatFailsToReadMakesTheKeyUnreadable)
{
    EXPECT_FALSE(AIProviderSettings::isAPIKeyUnreadable(AIProvider::openAI)) << "no key is not an unreadable one";
    ASSERT_TRUE(AIProviderSettings::saveAPIKey(QStringLiteral("sk-test-1234567890abcd"), AIProvider::openAI));
    EXPECT_FALSE(AIProviderSettings::isAPIKeyUnreadable(AIProvider::openAI));

    keychain->failNext(Operation::read, KeychainStatus::failure(2, QStringLiteral("The keychain is locked.")));
    EXPECT_TRUE(AIProviderSettings::isAPIKeyUnreadable(AIProvider::openAI));
    EXPECT_FALSE(AIProviderSettings::isAPIKeyUnreadable(AIProvider::openAI)) << "the next read gives the key back";

    // The hosted providers keep no key to be unreadable.
    keychain->failNext(Operation::read, KeychainStatus::failure(2, QStringLiteral("The keychain is locked.")));
    // The failure is still queued at this point. Had the hosted provider touched the keychain, the
    // read would have failed and the answer would have been true.
    EXPECT_FALSE(AIProviderSettings::isAPIKeyUnreadable(AIProvider::freeModels));
}

TEST_F(AIProviderSettingsTest, AKeyTheKeychainKeepsLockedIsUnreadableNotMissing)
{
    ASSERT_TRUE(AIProviderSettings::saveAPIKey(QStringLiteral("sk-test-1234567890abcd"), AIProvider::openAI));
    keychain->lock();
    EXPECT_TRUE(AIProviderSettings::isAPIKeyUnreadable(AIProvider::openAI));
    // hasAPIKey() is false for a locked key as well, so it takes the check above to keep a caller
    // from treating the key as missing.
    EXPECT_FALSE(AIProviderSettings::hasAPIKey(AIProvider::openAI));
    EXPECT_FALSE(AIProviderSettings::isAPIKeyUnreadable(AIProvider::freeModels));
    // Asking about the key must stay passive: a locked keychain is reported, not opened.
    EXPECT_EQ(keychain->callCount(Operation::unlock), 0) << "reading asked the keychain to unlock";
}

// Keys under eight characters are masked as "Not set". Longer ones show four characters at each
// end around a fixed four asterisks, whatever the number hidden: the 11 characters of " sk-123456
// " hide three.
TEST_F(AIProviderSettingsTest, MaskingShowsFourCharactersAtEachEndOfKeysOfEightOrMore)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"sk-1234", "Not set"},
        {"sk-12345", "sk-1****2345"},
        {" sk-123456 ", " sk-****456 "},
        // Characters, not UTF-16 units: the emoji is one of eight.
        {QStringLiteral("\U0001F511bcdefgh"), QStringLiteral("\U0001F511bcd****efgh")},
        {QStringLiteral("\U0001F511bcdefg"), "Not set"},
    };
    for (const auto& [key, masked] : cases) {
        SCOPED_TRACE(key.toStdString());
        // Written past saveAPIKey(), which would trim the spaces. That is why the third case keeps
        // them, and they count among the visible characters. The last case has eight UTF-16 units
        // but only seven characters, so it stays under the limit.
        keychain->putItem(AIProviderSettings::apiKeyService, AIProviderSettings::openAIAPIKeyAccount, key.toUtf8());
        EXPECT_EQ(AIProviderSettings::maskedAPIKey(AIProvider::openAI), masked);
    }
}

TEST_F(AIProviderSettingsTest, OnlyLongSkKeysInAPIKeyModeArePlausible)
{
    // Exactly at the limit: 3 characters of prefix and 17 more make 20. Dropping one below gives
    // 19, which is refused.
    const QString twenty = QStringLiteral("sk-") + QString(17, QChar('x'));
    // The same key is refused here and accepted further down. Only the auth mode changes in
    // between, so the mode is part of the check.
    EXPECT_FALSE(AIProviderSettings::isPlausibleAPIKey(twenty, AIProvider::openAI)); // ChatGPT mode
    EXPECT_FALSE(AIProviderSettings::usesAPIKey(AIProvider::openAI));

    AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey);
    EXPECT_TRUE(AIProviderSettings::usesAPIKey(AIProvider::openAI));
    EXPECT_TRUE(AIProviderSettings::isPlausibleAPIKey(twenty, AIProvider::openAI));
    // Surrounding whitespace is trimmed before the key is measured, so a pasted key with a line
    // break passes.
    EXPECT_TRUE(AIProviderSettings::isPlausibleAPIKey(" " + twenty + "\n", AIProvider::openAI));
    EXPECT_FALSE(AIProviderSettings::isPlausibleAPIKey(twenty.chopped(1), AIProvider::openAI));
    EXPECT_FALSE(AIProviderSettings::isPlausibleAPIKey(QStringLiteral("pk-") + QString(17, QChar('x')), AIProvider::openAI));
    EXPECT_FALSE(AIProviderSettings::isPlausibleAPIKey(twenty, AIProvider::premiumModels));
}
