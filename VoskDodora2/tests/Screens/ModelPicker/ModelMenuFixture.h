/*
 * Replaces the process-wide state the menu tests touch, gives the menus a bundle of pointers to
 * its own stores, and puts the state back afterwards. The constructor swaps the keychain and the
 * ChatGPT configuration before it fills the hosted catalogue; the destructor lets pending work
 * finish before it undoes them. Tests get the bundle from services(), may replace its sign-in and
 * preparation callbacks, and build menus on it. The pointers are borrowed, so menus must be gone
 * before the fixture is.
 */
#pragma once

#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Keychain/KeychainManager.h"
#include "Screens/ModelPicker/ModelMenuServices.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Screens/SignIn/SignInTesting.h"
#include "Support/HostedModelsTesting.h"
#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"

#include "EndsWithNobodySignedInToChatGPT.h"
#include "FakeChatGPTBackend.h"
#include "FakeOpenAIAuthServer.h"
#include "FollowingBrowser.h"
#include "InMemoryKeychainBackend.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {

// The stores the composer's model menus follow, made for one test: fresh
// settings, an in-memory keychain, recorded analytics, the ChatGPT sign-in
// against a fake OpenAI server on loopback (whose browser follows the
// redirects at once), and a hosted catalogue of two free models and one
// premium model.
class ModelMenuFixture : public ::testing::Test {
protected:
    ModelMenuFixture()
    {
        duzudevi::AIProviderSettings::resetForTesting();
        // setBackend() returns the backend it replaces; it is kept so that the destructor can put
        // it back.
        previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
        duzudevi::ChatGPTAuthConfiguration configuration = authServer.configuration();
        // Two fakes work together: the auth server supplies the configuration, and only its
        // ChatGPT origin is pointed at the other server.
        configuration.chatGPTOrigin = chatGPTBackend.origin();
        duzudevi::ChatGPTAuth::setConfiguration(configuration);
        duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
        // Announcements queued by an earlier test do not reach this one.
        QCoreApplication::sendPostedEvents();
        // The last argument of open-a makes it the catalogue's default, the model an unlisted free
        // id such as "gone" resolves to.
        hostedModels.exchangeCatalogueForTesting(catalogueOf({
            listing(QStringLiteral("open-a"), QStringLiteral("a"), HostedModelListing::Tier::free, std::nullopt, true),
            listing(QStringLiteral("open-b"), QStringLiteral("b"), HostedModelListing::Tier::free),
            listing(QStringLiteral("big"), QStringLiteral("p"), HostedModelListing::Tier::premium),
        }));
    }

    ~ModelMenuFixture() override
    {
        // Queued sign-in and sign-out work runs here, while the stores and fake servers still
        // exist. The account state goes next, so that it does not live to see the configuration
        // and keychain being restored.
        signintesting::settle();
        chatGPT.reset();
        duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
        duzudevi::ChatGPTAuth::setConfiguration({});
        duzudevi::KeychainManager::shared().setBackend(previousKeychain);
        duzudevi::AIProviderSettings::resetForTesting();
    }

    ModelMenuServices services()
    {
        ModelMenuServices made;
        made.picks = &picks;
        made.chatGPT = chatGPT.get();
        made.hostedModels = &hostedModels;
        made.limitSwitch = &limitSwitch;
        // No result means a cancelled sign-in, so with this default no chat is moved.
        made.signInToVosk = [](VoskAuth::Provider) -> QCoro::Task<std::optional<VoskAuth::SignIn>> {
            co_return std::nullopt;
        };
        made.prepareHostedEndpoints = []() -> QCoro::Task<> { co_return; };
        return made;
    }

    // A ChatGPT account, signed in as the sign-in flows leave it.
    void signInToChatGPT()
    {
        // Stores issued tokens directly, without a browser. The change is then announced and the
        // queue settled, so that chatGPT->account() can be read as soon as this returns.
        duzudevi::ChatGPTAuth::saveTokens(duzudevi::ChatGPTAuth::parseTokenResponse(authServer.issueTokens()),
                                          std::nullopt);
        duzudevi::ChatGPTAuth::notifyChange();
        signintesting::settle();
    }

    QStringList eventNames()
    {
        QStringList names;
        for (const auto& event : analytics.client().events())
            names.append(event.name);
        return names;
    }

    // Declared first and therefore destroyed last, after the destructor body has run and the other
    // members are gone.
    testsupport::EndsWithNobodySignedInToChatGPT nobodySignedInAtEnd;
    PinnedFont font;
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    ScopedHostedModelsSnapshot snapshot;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    testsupport::FakeOpenAIAuthServer authServer;
    testsupport::FakeChatGPTBackend chatGPTBackend;
    testsupport::FollowingBrowser browser;
    ChatModelPicks picks;
    HostedModels hostedModels{[]() -> QCoro::Task<> { co_return; }};
    // Read through the limit switch's callback at the time of each call, so a test can set it
    // after construction; the same answer goes to every chat.
    std::optional<ModelLimit> blockingTier;
    // Uses hostedModels, picks and blockingTier, which must stay declared above it.
    ModelLimitSwitch limitSwitch{hostedModels, picks, [this](const QString&) { return blockingTier; }};
    // Held by pointer so that the destructor can drop it ahead of the other members. It takes its
    // opener from browser, which must be declared earlier.
    std::unique_ptr<ChatGPTAccountState> chatGPT =
        std::make_unique<ChatGPTAccountState>(ChatGPTAccountEnvironment{browser.opener()});
};

} // namespace vosk::testing
