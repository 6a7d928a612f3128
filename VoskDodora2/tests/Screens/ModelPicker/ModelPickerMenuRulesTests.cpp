/*
 * Checks the decisions behind the model picker without building a widget: the name on the button,
 * when a lapsed sign-in is mentioned, what a plan switch records and which sign-in failure is
 * shown. Most tests run a table of inputs against expected results. Names and resolved models also
 * depend on the hosted catalogue, which the fixture fills with two free models, and the provider
 * settings are reset around each test.
 */
#include "Screens/ModelPicker/ModelPickerMenuRules.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/Models/HostedModels.h"
#include "Support/HostedModelsTesting.h"

#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::AIProvider;
using duzudevi::ModelChoice;
namespace MenuRules = ModelPickerMenuRules;

class ModelPickerMenuRulesTest : public ::testing::Test {
protected:
    ModelPickerMenuRulesTest()
    {
        duzudevi::AIProviderSettings::resetForTesting();
        // The rules are never handed this object, so the catalogue reaches them through shared
        // state. open-a is marked as the default.
        hostedModels.exchangeCatalogueForTesting(catalogueOf({
            listing(QStringLiteral("open-a"), QStringLiteral("a"), HostedModelListing::Tier::free, std::nullopt, true),
            listing(QStringLiteral("open-b"), QStringLiteral("b"), HostedModelListing::Tier::free),
        }));
    }
    ~ModelPickerMenuRulesTest() override { duzudevi::AIProviderSettings::resetForTesting(); }

    testsupport::ScopedUserDefaults defaults;
    // Declared before hostedModels, so it is still in place when that object is destroyed.
    ScopedHostedModelsSnapshot snapshot;
    HostedModels hostedModels{[]() -> QCoro::Task<> { co_return; }};
};

TEST_F(ModelPickerMenuRulesTest, TheButtonNamesTheModelThePickResolvesTo)
{
    // An unknown id is treated differently by provider: OpenAI's "o-custom" is shown as typed,
    // while an unlisted free id falls back to the default. Space around an id is ignored, and an
    // empty id means the provider's default.
    const struct {
        ModelChoice pick;
        QString shown;
    } cases[] = {
        {{AIProvider::openAI, "gpt-6-luna"}, "GPT-6 Luna"},
        {{AIProvider::openAI, ""}, "GPT-6 Sol"},
        {{AIProvider::openAI, "o-custom"}, "o-custom"},
        {{AIProvider::freeModels, "open-b"}, "OPEN-B"},
        {{AIProvider::freeModels, " open-b\n"}, "OPEN-B"},
        // Not listed: the catalogue's default model.
        {{AIProvider::freeModels, "gone"}, "OPEN-A"},
        {{AIProvider::freeModels, ""}, "OPEN-A"},
    };
    for (const auto& [pick, shown] : cases)
        EXPECT_EQ(MenuRules::displayName(pick), shown) << pick.model.toStdString();
}

TEST_F(ModelPickerMenuRulesTest, TheFootnoteShowsOnlyForALapsedChatGPTSignInOfAnOpenAIChat)
{
    // The footnote needs four things at once: an OpenAI chat, a mode other than the API key, no
    // account, and an expired sign-in. An unknown mode string counts as ChatGPT. In the third row
    // a sign-in is needed but nothing expired, so there is no footnote.
    const struct {
        AIProvider provider;
        QString authMode;
        bool hasAccount;
        bool isExpired;
        bool needsSignIn;
        bool footnote;
    } cases[] = {
        {AIProvider::openAI, "chatgpt", false, true, true, true},
        {AIProvider::openAI, "unknown", false, true, true, true},
        {AIProvider::openAI, "chatgpt", false, false, true, false}, // signed out by the person
        {AIProvider::openAI, "chatgpt", true, false, false, false},
        {AIProvider::openAI, "api_key", false, true, false, false},
        {AIProvider::freeModels, "chatgpt", false, true, true, false},
        {AIProvider::premiumModels, "chatgpt", false, true, true, false},
    };
    for (const auto& c : cases) {
        // This rule takes no provider, which is why the free and premium rows expect true here and
        // still show no footnote.
        EXPECT_EQ(MenuRules::needsChatGPTSignIn(c.authMode, c.hasAccount), c.needsSignIn) << c.authMode.toStdString();
        EXPECT_EQ(MenuRules::showsExpiredFootnote(c.provider, c.authMode, c.hasAccount, c.isExpired), c.footnote)
            << duzudevi::enumToString(c.provider).toStdString() << " " << c.authMode.toStdString();
    }
}

TEST_F(ModelPickerMenuRulesTest, APlanSwitchIsRecordedOnlyWhenTheProviderOrTheResolvedModelChanges)
{
    // No properties means that nothing is recorded. Both sides are resolved before they are
    // compared, and the resolved ids are what gets reported: going from free "gone" to OpenAI with
    // an empty id gives previous_model "open-a" and model "gpt-6-sol". The premium id "big" is not
    // in this catalogue and is reported unchanged.
    const struct {
        ModelChoice current;
        ModelChoice picked;
        std::optional<QVariantMap> properties;
    } cases[] = {
        {{AIProvider::freeModels, "open-a"}, {AIProvider::freeModels, "open-a"}, std::nullopt},
        // Both resolve to the catalogue's default.
        {{AIProvider::freeModels, "gone"}, {AIProvider::freeModels, "open-a"}, std::nullopt},
        {{AIProvider::openAI, ""}, {AIProvider::openAI, "gpt-6-sol"}, std::nullopt},
        {{AIProvider::freeModels, "open-a"},
         {AIProvider::freeModels, "open-b"},
         QVariantMap{{"plan", "free"},
                     {"previous_plan", "free"},
                     {"model", "open-b"},
                     {"previous_model", "open-a"},
                     {"entry_point", "composer_model_picker"}}},
        {{AIProvider::freeModels, "gone"},
         {AIProvider::openAI, ""},
         QVariantMap{{"plan", "openAI"},
                     {"previous_plan", "free"},
                     {"model", "gpt-6-sol"},
                     {"previous_model", "open-a"},
                     {"entry_point", "composer_model_picker"}}},
        {{AIProvider::openAI, "gpt-5.5"},
         {AIProvider::premiumModels, "big"},
         QVariantMap{{"plan", "premium"},
                     {"previous_plan", "openAI"},
                     {"model", "big"},
                     {"previous_model", "gpt-5.5"},
                     {"entry_point", "composer_model_picker"}}},
    };
    // Compares the optional maps whole, so an extra or missing property fails as well as a wrong
    // value.
    for (const auto& [current, picked, properties] : cases)
        EXPECT_EQ(MenuRules::planSwitchProperties(current, picked), properties)
            << current.model.toStdString() << " to " << picked.model.toStdString();
}

// The first argument is the ChatGPT failure and the second the product account's. When both are
// present the second is left out, not appended.
TEST_F(ModelPickerMenuRulesTest, TheAlertShowsTheChatGPTFailureFirst)
{
    const std::optional<QString> none;
    EXPECT_EQ(MenuRules::signInFailureText(none, none), none);
    EXPECT_EQ(MenuRules::signInFailureText(QString("chatgpt"), none), QString("chatgpt"));
    EXPECT_EQ(MenuRules::signInFailureText(none, QString("vosk")), QString("vosk"));
    EXPECT_EQ(MenuRules::signInFailureText(QString("chatgpt"), QString("vosk")), QString("chatgpt"));
}

} // namespace
} // namespace vosk::testing
