/*
 * Checks the move of a chat from a free model whose tier is used up to a free model without a
 * limit. A catalogue is stored, loaded by HostedModels and handed with the chat picks to a
 * ModelLimitSwitch, whose callback says which tier blocks. A successful switch changes the chat's
 * pick, the global choice and the chat's notice and sends one analytics event; a refused one must
 * leave all four as they were. The choice of the replacement model is also tested alone, on groups
 * built by hand.
 */
#include "Core/Accounts/FreeSips.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Support/HostedModelsTesting.h"
#include "Support/VoskBackendFixture.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::AIProvider;
using duzudevi::ModelChoice;
using testing::listing;
using Tier = HostedModelListing::Tier;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

// Two free models without limit (the second the default, its id with
// blanks around it), two in the tier "pro", and a test model.
const QByteArray tieredCatalogue = R"({"models":[
  {"id":"open-a","tier":"free","name":"Open A","mode":"a","api_format":"chat_completions"},
  {"id":" open-b ","tier":"free","name":"Open B","mode":"b","api_format":"chat_completions","is_default":true},
  {"id":"pro-x","tier":"free","name":"Pro X","mode":"x","api_format":"responses","limit":"pro"},
  {"id":"pro-y","tier":"free","name":"Pro Y","mode":"y","api_format":"responses","limit":"pro","is_default":true},
  {"id":"lab","tier":"test","name":"Lab","mode":"l","api_format":"responses"},
  {"id":"big","tier":"premium","name":"Big","mode":"p","api_format":"responses"}
 ],"limits":[{"key":"pro","name":"Pro"}]})";

// Equal to the tier in the catalogue in both key and name; the refusal cases show that a
// difference in either one prevents a switch.
const ModelLimit pro{"pro", "Pro"};

// Stands in where HostedModels wants work done beforehand. The co_return is what makes this a
// coroutine, and it finishes without waiting for anything.
QCoro::Task<> noPreparation()
{
    co_return;
}

class ModelLimitSwitchTest : public testing::VoskBackendFixture {
protected:
    // The provider settings are reached through free functions, not an object of the test, so they
    // are reset on both sides to keep choices from leaking between tests.
    ModelLimitSwitchTest() { AIProviderSettings::resetForTesting(); }
    ~ModelLimitSwitchTest() override { AIProviderSettings::resetForTesting(); }

    // The catalogue as the stored copy gives it, published.
    std::unique_ptr<HostedModels> catalogue(const QByteArray& stored = tieredCatalogue)
    {
        // Must be written before start(), which picks up the stored copy. Callers hold the
        // returned object in a variable declared ahead of the switch, so it is destroyed after it.
        defaults->setValue(HostedModels::storedCopyKey, QString::fromUtf8(stored));
        auto models = std::make_unique<HostedModels>(noPreparation);
        models->start();
        return models;
    }

    // What a switch would change.
    struct State {
        // Holds the things a switch touches, so one comparison shows that a refusal had no partial
        // effect. Events are compared by number only.
        ChatModelPicks::Picks picks;
        ModelChoice global;
        QHash<QString, ModelLimitSwitch::Notice> notices;
        qsizetype events;
        bool operator==(const State&) const = default;
    };
    State state(const ChatModelPicks& picks, const ModelLimitSwitch& limitSwitch)
    {
        return {picks.picks(), ChatModelPicks::globalChoice(), limitSwitch.notices(),
                analytics.client().events().size()};
    }

    testing::ScopedHostedModelsSnapshot snapshot;
    const QString chat = QStringLiteral("chat-1");
};

// The starting global provider is premium while the chat is on a free model, so the test can tell
// the chat's own pick from the global choice.
TEST_F(ModelLimitSwitchTest, ASwitchMovesPickGlobalChoiceAndNoticeAndSendsOneEvent)
{
    const std::unique_ptr<HostedModels> models = catalogue();
    ChatModelPicks picks;
    std::optional<ModelLimit> blocking = pro;
    ModelLimitSwitch limitSwitch(*models, picks, [&](const QString&) { return blocking; });
    picks.setPick(chat, ModelChoice(AIProvider::freeModels, "pro-x"));
    AIProviderSettings::setSelectedProvider(AIProvider::premiumModels);
    // Created after the setup, so its count starts with the first switch.
    QSignalSpy noticeChanges(&limitSwitch, &ModelLimitSwitch::noticesChanged);

    ASSERT_TRUE(limitSwitch.switchIfUsedUp(chat));
    // open-b wins over the earlier open-a because it is marked as default. The blanks around its
    // ID are removed for the pick and the setting, but the event below carries the ID as the
    // catalogue has it.
    EXPECT_EQ(picks.pick(chat), ModelChoice(AIProvider::freeModels, "open-b")) << "stored trimmed";
    EXPECT_EQ(AIProviderSettings::selectedProvider(), AIProvider::freeModels);
    EXPECT_EQ(defaults->string(AIProviderSettings::freeModelKey), QStringLiteral("open-b"));
    EXPECT_EQ(limitSwitch.notices(), (QHash<QString, ModelLimitSwitch::Notice>{{chat, {pro, "Open B"}}}));
    EXPECT_EQ(noticeChanges.count(), 1);
    const auto events = analytics.client().events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front().name, "plan_switched");
    // The previous plan is "free", taken from the chat's pick, although the global provider was
    // premium.
    EXPECT_EQ(events.front().properties,
              (QVariantMap{{"plan", "free"}, {"previous_plan", "free"}, {"model", " open-b "},
                           {"previous_model", "pro-x"}, {"entry_point", "model_limit_used_up"}, {"limit", "pro"}}));

    const QString other = QStringLiteral("chat-2");
    EXPECT_EQ(picks.pick(other).model, "open-b") << "chats without a pick follow the new global choice";

    // pro-y shares the tier with pro-x, so the chat can be switched again. switchModel() is given
    // the limit directly and does not need the callback's answer.
    picks.setPick(chat, ModelChoice(AIProvider::freeModels, "pro-y"));
    ASSERT_TRUE(limitSwitch.switchModel(chat, pro));
    EXPECT_EQ(limitSwitch.notices().size(), 1) << "a second switch replaces the notice";
    EXPECT_EQ(analytics.client().events("plan_switched").size(), 2);

    // The signal count goes 1, 2, 2, 3: each switch adds one, even though the second ends at the
    // same model, clearing a chat without a notice adds none, and clearing the real notice adds
    // the last.
    limitSwitch.clearNotice(other);
    EXPECT_EQ(noticeChanges.count(), 2) << "clearing a chat without a notice publishes nothing";
    limitSwitch.clearNotice(chat);
    EXPECT_TRUE(limitSwitch.notices().isEmpty());
    EXPECT_EQ(noticeChanges.count(), 3);
}

// The same limit goes to switchModel() and, through the callback, to switchIfUsedUp(), so both
// ways in must refuse for the same reason.
TEST_F(ModelLimitSwitchTest, EveryReasonNotToSwitchChangesNothing)
{
    struct Case {
        const char* what;
        QByteArray catalogue;
        ModelChoice pick;
        ModelLimit spent;
        bool staff = false;
    };
    const QByteArray builtIn = R"({"models":[]})"; // no free model: the built-in catalogue stays
    const QByteArray everyFreeLimited = R"({"models":[
        {"id":"pro-x","tier":"free","name":"Pro X","mode":"x","api_format":"responses","limit":"pro"},
        {"id":"lab","tier":"test","name":"Lab","mode":"l","api_format":"responses"}]})";
    // The first four cases fail on the current model, which is not a free model in a limited tier.
    // The next two fail because the tier must match exactly: a trailing blank or another letter
    // case is enough to differ. In the last two the tier matches but there is nowhere to go, since
    // a test model is no replacement even for staff.
    const Case cases[] = {
        {"a chat on OpenAI", tieredCatalogue, ModelChoice(AIProvider::openAI, "pro-x"), pro},
        {"a chat on a premium model", tieredCatalogue, ModelChoice(AIProvider::premiumModels, "pro-x"), pro},
        {"a model in the group without limit", tieredCatalogue, ModelChoice(AIProvider::freeModels, "open-a"), pro},
        {"the built-in catalogue has no tiers", builtIn, ModelChoice(AIProvider::freeModels, "gpt-6-luna"), pro},
        {"another tier name", tieredCatalogue, ModelChoice(AIProvider::freeModels, "pro-x"), {"pro", "Pro "}},
        {"another tier key", tieredCatalogue, ModelChoice(AIProvider::freeModels, "pro-x"), {"PRO", "Pro"}},
        {"no model without limit", everyFreeLimited, ModelChoice(AIProvider::freeModels, "pro-x"), pro},
        {"only test models without limit", everyFreeLimited, ModelChoice(AIProvider::freeModels, "pro-x"), pro, true},
    };
    for (const Case& check : cases) {
        // Set before the catalogue is loaded, so that it already applies when start() publishes
        // the models.
        HostedModelsSnapshot::exchangeStaff(check.staff);
        const std::unique_ptr<HostedModels> models = catalogue(check.catalogue);
        ChatModelPicks picks;
        ModelLimitSwitch limitSwitch(*models, picks, [&](const QString&) { return check.spent; });
        picks.setPick(chat, check.pick);
        // Taken after the pick is set, so the pick itself does not count as a change.
        const State before = state(picks, limitSwitch);
        EXPECT_FALSE(limitSwitch.switchModel(chat, check.spent)) << check.what;
        EXPECT_FALSE(limitSwitch.switchIfUsedUp(chat)) << check.what;
        EXPECT_TRUE(state(picks, limitSwitch) == before) << check.what;
    }
}

// Joins the switch to the real FreeSips::shared() instead of a fixed answer. That object is shared
// by the whole process, so the test depends on no other test having given it a balance.
TEST_F(ModelLimitSwitchTest, WithNoBalanceKnownTheAllowanceBlocksNoTier)
{
    const std::unique_ptr<HostedModels> models = catalogue();
    ChatModelPicks picks;
    ModelLimitSwitch limitSwitch(*models, picks,
                                 [](const QString& modelID) { return FreeSips::shared().blockingTier(modelID); });
    picks.setPick(chat, ModelChoice(AIProvider::freeModels, "pro-x"));
    EXPECT_EQ(FreeSips::shared().blockingTier("pro-x"), std::nullopt);
    EXPECT_FALSE(limitSwitch.switchIfUsedUp(chat));
    EXPECT_TRUE(limitSwitch.notices().isEmpty());
    EXPECT_TRUE(analytics.client().events().isEmpty());
}

// Needs no fixture, since alternative() works only on the groups passed in. With a, b (default)
// and c (default) the first default, b, is taken; without a default it is the first model, a. The
// default p is passed over because its group has a limit. Test models, a limited group alone and
// an empty list give nothing.
TEST(ModelLimitSwitchAlternativeTests, TheDefaultOfTheGroupWithoutLimitElseItsFirstModel)
{
    const auto free = [](const char* id, bool isDefault = false) {
        return listing(id, "m", Tier::free, std::nullopt, isDefault);
    };
    const ModelGroup limited{pro, {free("p", true)}, {}};
    EXPECT_EQ(ModelLimitSwitch::alternative({limited, {std::nullopt, {free("a"), free("b", true), free("c", true)}, {}}})
                  ->id,
              "b");
    EXPECT_EQ(ModelLimitSwitch::alternative({{std::nullopt, {free("a"), free("b")}, {}}})->id, "a");
    EXPECT_EQ(ModelLimitSwitch::alternative({{std::nullopt, {}, {listing("t", "m", Tier::test)}}}), std::nullopt);
    EXPECT_EQ(ModelLimitSwitch::alternative({limited}), std::nullopt);
    EXPECT_EQ(ModelLimitSwitch::alternative({}), std::nullopt);
}

} // namespace
} // namespace vosk
