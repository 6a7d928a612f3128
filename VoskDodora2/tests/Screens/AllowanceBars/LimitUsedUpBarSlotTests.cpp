/*
 * Drives one chat's slot through spent and refilled tiers and checks which bar it shows and where
 * the chat's pick ends up. The fixture owns the catalogue, picks, balance and switcher, and the
 * slot watches them: a test changes a store and reads the slot's bar, the pick and the notices
 * straight after. A spent tier leads to a switch with a notice if the catalogue has a replacement,
 * and to the used-up bar if it has none. Showing and collapsing take virtual time, so a test must
 * advance the clock before it reads the stack's height.
 */
#include "Screens/AllowanceBars/LimitUsedUpBarSlot.h"

#include "Core/Accounts/FreeSips.h"
#include "Screens/AllowanceBars/ModelSwitchedBar.h"
#include "Screens/AllowanceBars/OutOfAllowanceBar.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Views/Controls/BorderedCapsuleButton.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Support/HostedModelsTesting.h"
#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"
#include "Support/VoskBackendFixture.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using duzudevi::AIProvider;
using duzudevi::ModelChoice;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

// Two free models in the tier "pro" and, unless left out, a default model
// that no tier limits.
QByteArray catalogueJson(bool withReplacement)
{
    // Both models name the same limit, so spending "pro" blocks the two together and neither can
    // stand in for the other.
    QByteArray models = R"({"id":"pro-x","tier":"free","name":"Pro X","mode":"x","api_format":"responses","limit":"pro"},
      {"id":"pro-y","tier":"free","name":"Pro Y","mode":"y","api_format":"responses","limit":"pro"})";
    // The piece starts with its own comma, so the array stays valid JSON with or without it.
    if (withReplacement)
        models += R"(,{"id":"open-b","tier":"free","name":"Open B","mode":"b","api_format":"chat_completions","is_default":true})";
    return R"({"models":[)" + models + R"(],"limits":[{"key":"pro","name":"Pro"}]})";
}

// Ends without ever suspending, so starting the models has nothing to wait for.
QCoro::Task<> noPreparation()
{
    co_return;
}

// One chat's slot in a composer's stack in a window, over stores of the
// test's own: a stored catalogue with the tier "pro", an allowance the test
// publishes, and virtual time for the slot's springs and delays.
class LimitUsedUpBarSlotTest : public VoskBackendFixture {
protected:
    LimitUsedUpBarSlotTest()
        : previousLocale(QLocale())
    {
        // The expected texts hold times such as "5 PM", which depend on the locale. The default is
        // process-wide, so the old one is read in the initializer list, before this line, and put
        // back by the destructor.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        AIProviderSettings::resetForTesting();
        useCatalogue(true);
        // Needs the models that useCatalogue has just made, since it dereferences the pointer. The
        // lambda asks the balance at each call, so a balance published later counts without a new
        // switcher.
        switcher = std::make_unique<ModelLimitSwitch>(*models, picks,
                                                      [this](const QString& modelID) { return sips.blockingTier(modelID); });
        window.resize(700, 400);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        stack = new ComposerAccessoryStack({}, &window);
        column->addWidget(stack);
        // Takes the spare height of the window, so the stack's own height follows its content and
        // can be compared with 0.
        column->addStretch();
    }
    ~LimitUsedUpBarSlotTest() override
    {
        // Goes before the settings are reset, so no slot in the stack is left to react to the
        // reset.
        delete stack;
        AIProviderSettings::resetForTesting();
        QLocale::setDefault(previousLocale);
    }

    // The first call stores the catalogue before the models start, so they begin with it. Later
    // calls swap the catalogue inside the same object, because the switcher and the slots keep
    // hold of that object.
    void useCatalogue(bool withReplacement)
    {
        defaults->setValue(HostedModels::storedCopyKey, QString::fromUtf8(catalogueJson(withReplacement)));
        if (!models) {
            models = std::make_unique<HostedModels>(noPreparation);
            models->start();
            return;
        }
        models->exchangeCatalogueForTesting(HostedModelsCatalogue::decode(catalogueJson(withReplacement)));
    }

    // Places a slot as the composer would. A pick or balance set before the call is what the slot
    // sees at its first look; one set after it tests how the slot follows a change. Advancing by 0
    // ms runs what is due at once but leaves the springs at their start.
    LimitUsedUpBarSlot* place(bool isHidden = false)
    {
        auto* slot = new LimitUsedUpBarSlot(chat, isHidden, stack, {&picks, models.get(), &sips, switcher.get()},
                                            time.schedule());
        stack->addSlot(slot);
        window.show();
        time.advance(0ms);
        return slot;
    }

    // The tier "pro" spent, sips left overall, the refill at 5 PM tomorrow.
    static SipsBalance proSpent()
    {
        // Tomorrow lies ahead at whatever hour the test runs, and a whole hour gives the short
        // form "5 PM".
        const QDateTime refill(QDate::currentDate().addDays(1), QTime(17, 0));
        // The tier's second number decides: {20, 0} is spent, while {20, 20} in a later test is
        // refilled.
        return {40, 100, refill, {{QStringLiteral("pro"), {20, 0}}}};
    }

    // Null stands for no bar as well as for a bar of the other kind. A test that wants no bar at
    // all must therefore look at bar() itself.
    template <class Bar>
    static Bar* barOf(const LimitUsedUpBarSlot& slot)
    {
        return qobject_cast<Bar*>(slot.barSlot()->bar());
    }

    // Declared first among these members, so it is destroyed after the models.
    ScopedHostedModelsSnapshot snapshot;
    QLocale previousLocale;
    std::unique_ptr<HostedModels> models;
    ChatModelPicks picks;
    FreeSips sips;
    // Refers to the models, the picks and the balance, so it has to be declared after them to be
    // destroyed first.
    std::unique_ptr<ModelLimitSwitch> switcher;
    PinnedFont font;
    VirtualTime time;
    QWidget window;
    ComposerAccessoryStack* stack = nullptr;
    const QString chat = QStringLiteral("chat-1");
    const ModelLimit pro{QStringLiteral("pro"), QStringLiteral("Pro")};
};

} // namespace

TEST_F(LimitUsedUpBarSlotTest, ASpentTierSwitchesTheChatAndOKDismissesTheNotice)
{
    picks.setPick(chat, ModelChoice(AIProvider::freeModels, QStringLiteral("pro-x")));
    sips.publish(proSpent());
    LimitUsedUpBarSlot* slot = place();

    // Checked without advancing the clock: the switch does not wait for the bar to open.
    EXPECT_EQ(picks.pick(chat), ModelChoice(AIProvider::freeModels, QStringLiteral("open-b")))
        << "the first look moves the chat";
    EXPECT_EQ(switcher->notices().value(chat), (ModelLimitSwitch::Notice{pro, QStringLiteral("Open B")}));
    EXPECT_EQ(analytics.client().events(QStringLiteral("plan_switched")).size(), 1);
    ModelSwitchedBar* bar = barOf<ModelSwitchedBar>(*slot);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->switchedText(), QStringLiteral("Switched to Open B"));
    EXPECT_EQ(bar->headline(), QStringLiteral("Pro models are used up until 5 PM"));
    EXPECT_TRUE(slot->barSlot()->isBarVisible());
    // Long enough for the opening spring to settle; the 16 is the space the stack adds around the
    // bar.
    time.advance(1000ms);
    EXPECT_EQ(stack->height(), bar->height() + 16);

    // This balance no longer names the tier and has no refill time. The notice stays up until it
    // is dismissed, and just its headline changes.
    sips.publish(SipsBalance{100, 100, std::nullopt, {}});
    EXPECT_EQ(barOf<ModelSwitchedBar>(*slot)->headline(), QStringLiteral("Pro models are used up for today"))
        << "a refill does not hide the notice; without a refill time it is for today";

    // The bar is fetched again after each change instead of using the earlier pointer, which holds
    // even if the slot builds a new one.
    QTest::mouseClick(barOf<ModelSwitchedBar>(*slot)->okButton(), Qt::LeftButton);
    EXPECT_TRUE(switcher->notices().isEmpty());
    // Visibility tells where the bar is heading, so it turns false at the click. The bar object
    // stays until the collapse is over: still there after 100 ms, gone after a further 1000 ms.
    EXPECT_FALSE(slot->barSlot()->isBarVisible());
    time.advance(100ms);
    EXPECT_NE(barOf<ModelSwitchedBar>(*slot), nullptr) << "the bar collapses still showing the notice";
    EXPECT_GT(stack->height(), 0);
    time.advance(1000ms);
    EXPECT_EQ(slot->barSlot()->bar(), nullptr);
    EXPECT_EQ(stack->height(), 0);
    EXPECT_EQ(analytics.client().events(QStringLiteral("plan_switched")).size(), 1) << "no second switch";
}

TEST_F(LimitUsedUpBarSlotTest, ASpentTierWithNoReplacementShowsTheUsedUpBarWithTheRefillTime)
{
    // Replaces the constructor's catalogue, so both remaining models share the spent tier.
    useCatalogue(false);
    picks.setPick(chat, ModelChoice(AIProvider::freeModels, QStringLiteral("pro-y")));
    LimitUsedUpBarSlot* slot = place();
    EXPECT_EQ(slot->barSlot()->bar(), nullptr) << "no balance read yet: nothing is spent";

    sips.publish(proSpent());
    OutOfAllowanceBar* bar = barOf<OutOfAllowanceBar>(*slot);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->title(), QStringLiteral("Pro models are used up for today"));
    EXPECT_EQ(bar->refillText(), QStringLiteral("Refills 5 PM"));
    // The message spells the time as "5:00 PM" where the short refill text has "5 PM".
    EXPECT_EQ(bar->message(), QStringLiteral("You've used today's allowance for Pro models. It refills at 5:00 PM."));
    EXPECT_EQ(bar->accessibleName(), bar->message());
    EXPECT_EQ(picks.pick(chat).model, QStringLiteral("pro-y")) << "nothing to move to";
    EXPECT_TRUE(switcher->notices().isEmpty());

    // Without a refill time the short text is absent, not empty, and the message loses its second
    // sentence.
    SipsBalance noRefill = proSpent();
    noRefill.nextRefill.reset();
    sips.publish(noRefill);
    bar = barOf<OutOfAllowanceBar>(*slot);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->refillText(), std::nullopt);
    EXPECT_EQ(bar->message(), QStringLiteral("You've used today's allowance for Pro models."));

    picks.setPick(chat, ModelChoice(AIProvider::premiumModels, QStringLiteral("big")));
    // Visibility is checked instead of a null bar, because no time has passed and the bar may
    // still be collapsing.
    EXPECT_FALSE(slot->barSlot()->isBarVisible()) << "leaving the free models ends the bar";
    picks.setPick(chat, ModelChoice(AIProvider::freeModels, QStringLiteral("pro-y")));
    EXPECT_TRUE(slot->barSlot()->isBarVisible());
    sips.publish(SipsBalance{100, 100, std::nullopt, {{QStringLiteral("pro"), {20, 20}}}});
    EXPECT_FALSE(slot->barSlot()->isBarVisible()) << "a refill ends the bar";
}

// A replacement that turns up while the tier stays spent still moves the
// chat; waiting for the tier to change would leave it on a spent tier with
// no bar at all.
TEST_F(LimitUsedUpBarSlotTest, AReplacementThatAppearsLaterStillMovesTheChat)
{
    useCatalogue(false);
    picks.setPick(chat, ModelChoice(AIProvider::freeModels, QStringLiteral("pro-x")));
    sips.publish(proSpent());
    LimitUsedUpBarSlot* slot = place();
    ASSERT_NE(barOf<OutOfAllowanceBar>(*slot), nullptr);

    // The catalogue is the sole change here; the pick and the balance stay as they were.
    useCatalogue(true);
    EXPECT_EQ(picks.pick(chat).model, QStringLiteral("open-b"));
    ModelSwitchedBar* bar = barOf<ModelSwitchedBar>(*slot);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->switchedText(), QStringLiteral("Switched to Open B"));
    EXPECT_TRUE(slot->barSlot()->isBarVisible());
}

TEST_F(LimitUsedUpBarSlotTest, ABalanceThatArrivesLaterSwitchesAndAHiddenSlotSwitchesAllTheSame)
{
    picks.setPick(chat, ModelChoice(AIProvider::freeModels, QStringLiteral("pro-x")));
    // Hiding affects what is drawn, not the switch: the chat still moves and the notice bar is
    // built, at height 0, ready for when the slot is unhidden.
    LimitUsedUpBarSlot* slot = place(true);
    EXPECT_TRUE(switcher->notices().isEmpty());

    sips.publish(proSpent());
    EXPECT_EQ(picks.pick(chat).model, QStringLiteral("open-b"));
    EXPECT_NE(barOf<ModelSwitchedBar>(*slot), nullptr);
    EXPECT_FALSE(slot->barSlot()->isBarVisible()) << "hidden: collapsed";
    time.advance(1000ms);
    EXPECT_EQ(stack->height(), 0);

    slot->setBarHidden(false);
    time.advance(1000ms);
    EXPECT_TRUE(slot->barSlot()->isBarVisible());
    EXPECT_GT(stack->height(), 0);
}

TEST_F(LimitUsedUpBarSlotTest, ANoticeShowsWhateverTheProviderAndOtherChatsNeverSwitch)
{
    struct Case {
        const char* what;
        ModelChoice pick;
        SipsBalance balance;
    };
    // Here "pro" is spent too, but with no sips left overall a switch would not help, so the slot
    // leaves the chat alone.
    SipsBalance allSpent = proSpent();
    allSpent.sips = 0;
    const Case cases[] = {
        {"a chat on OpenAI", ModelChoice(AIProvider::openAI, QStringLiteral("pro-x")), proSpent()},
        {"a chat on the premium models", ModelChoice(AIProvider::premiumModels, QStringLiteral("pro-x")), proSpent()},
        {"a model without tier", ModelChoice(AIProvider::freeModels, QStringLiteral("open-b")), proSpent()},
        {"the whole allowance spent", ModelChoice(AIProvider::freeModels, QStringLiteral("pro-x")), allSpent},
    };
    for (const Case& check : cases) {
        picks.setPick(chat, check.pick);
        sips.publish(check.balance);
        LimitUsedUpBarSlot* slot = place();
        EXPECT_EQ(picks.pick(chat), check.pick) << check.what;
        EXPECT_EQ(slot->barSlot()->bar(), nullptr) << check.what;
        // The slot must go before the next round. The third case leaves "pro" spent, and the
        // fourth sets its pick before its balance, so a slot still alive would see "pro-x" on a
        // spent tier and switch the chat.
        delete slot;
    }
    EXPECT_TRUE(analytics.client().events().isEmpty());

    picks.setPick(chat, ModelChoice(AIProvider::freeModels, QStringLiteral("pro-x")));
    sips.publish(proSpent());
    LimitUsedUpBarSlot* slot = place();
    ASSERT_NE(barOf<ModelSwitchedBar>(*slot), nullptr);
    // The switch has happened by now, so this pick tests the notice alone: it belongs to the chat
    // and does not depend on the provider.
    picks.setPick(chat, ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-sol")));
    EXPECT_NE(barOf<ModelSwitchedBar>(*slot), nullptr) << "the notice stays on another provider";
    EXPECT_TRUE(slot->barSlot()->isBarVisible());
}

TEST_F(LimitUsedUpBarSlotTest, AChatWithoutAPickFollowsTheGlobalChoice)
{
    // With no replacement a spent tier gives the used-up bar, which shows that the slot took up
    // the global choice.
    useCatalogue(false);
    sips.publish(proSpent());
    AIProviderSettings::setSelectedProvider(AIProvider::openAI);
    LimitUsedUpBarSlot* slot = place();
    EXPECT_EQ(slot->barSlot()->bar(), nullptr);

    // The model is set while OpenAI is still selected, so the change of provider lands directly on
    // the spent tier.
    AIProviderSettings::setSelectedFreeModel(QStringLiteral("pro-x"));
    AIProviderSettings::setSelectedProvider(AIProvider::freeModels);
    ASSERT_NE(barOf<OutOfAllowanceBar>(*slot), nullptr) << "the global choice moved onto the spent tier";
}

} // namespace vosk::testing
