/*
 * Drives the composer's usage meter and its popover as real widgets, with the balance, catalogue
 * and sleeps under the test's control. A test chooses a provider and model, usually publishes a
 * balance, builds the meter with ring() and then reads its state, its pixels or the named children
 * of the popover. The provider settings and the reduced-motion switch belong to the whole process,
 * so the fixture puts them back. The meter reaches its stores through pointers in the environment,
 * so the window that holds it has to go before they do.
 */
#include "Screens/Usage/UsageRingView.h"

#include "Core/Accounts/FreeSips.h"
#include "Views/Animation/ReducedMotion.h"
#include "Core/Application/AppState.h"
#include "Views/Controls/AnchoredPopover.h"
#include "Screens/NoltBottle/NoltBottleMeter.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Support/HostedModelsTesting.h"
#include "Support/ManualSleeps.h"
#include "Support/PinnedFont.h"
#include "Support/VoskBackendFixture.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Usage/ContextPage.h"
#include "Screens/Usage/UsagePage.h"
#include "Screens/Usage/UsagePages.h"

#include "ChatGPTAuth/AIProviderSettings.h"

#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::AIProvider;
using duzudevi::OpenAIAuthMode;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

// The key links three places: the tier of "pro-x", the catalogue's list of tiers and the limit
// that allowance() inserts. With different keys the Pro share would have no limit to belong to.
const ModelLimit proTier{QStringLiteral("pro"), QStringLiteral("Pro")};

// The bare co_return is what makes this a coroutine: it yields a task that finishes without doing
// anything.
QCoro::Task<> noEndpoints()
{
    co_return;
}

// The Pro limit stays full at daily of daily, so a Pro share below 100% comes from the balance
// capping it. With allowance(8) the balance is 8 of 100 and the limit 100 of 100, and the meter
// still says "Pro models 8% left".
SipsBalance allowance(qint64 sips, qint64 daily = 100)
{
    SipsBalance balance;
    balance.sips = sips;
    balance.dailySips = daily;
    balance.limits.insert(proTier.key, {daily, daily});
    return balance;
}

// A range instead of one exact value, so the same check serves the colours the meter reports and
// the blended pixels it paints. The bounds are exclusive: a red of exactly 200 does not count.
bool isRed(const QColor& color)
{
    return color.red() > 200 && color.green() < 110 && color.blue() < 110;
}

// A composer's meter over the test's own stores: the free models "pro-x"
// (tier "Pro") and "open-b", the backend on loopback, and the application
// in front.
class UsageRingViewTest : public testing::VoskBackendFixture {
protected:
    UsageRingViewTest()
    {
        // The settings are static, so a choice made by an earlier test would otherwise decide what
        // this meter shows.
        AIProviderSettings::resetForTesting();
        HostedModelListing pro =
            testing::listing(QStringLiteral("pro-x"), QStringLiteral("x"), HostedModelListing::Tier::free, proTier.key);
        pro.contextWindow = 200'000;
        models.exchangeCatalogueForTesting(testing::catalogueOf(
            {pro, testing::listing(QStringLiteral("open-b"), QStringLiteral("b"), HostedModelListing::Tier::free,
                                   std::nullopt, true)},
            {proTier}));
        // These are addresses of the fixture's own members, so a test can change a store after the
        // meter is built and watch the meter follow.
        environment.picks = &picks;
        environment.hostedModels = &models;
        environment.freeSips = &sips;
        environment.appState = &appState;
        environment.sleep = sleeps.function();
    }
    ~UsageRingViewTest() override
    {
        // The window goes first and takes the meter, its child, with it. The two resets below then
        // have no live meter to redraw.
        window.reset();
        ReducedMotion::shared().setOn(false);
        AIProviderSettings::resetForTesting();
    }

    // The meter in a window of its own, as the composer's row holds it.
    UsageRingView& ring(std::optional<qint64> contextTokens = std::nullopt, std::function<void()> onCompact = {})
    {
        // Assigning a new window destroys the one before, and with it the meter of an earlier
        // call: a reference kept from that call no longer holds.
        window = std::make_unique<QWidget>();
        window->resize(200, 100);
        // The window owns the meter, which is why the raw pointer is never deleted here.
        auto* made = new UsageRingView(chat, contextTokens, true, false, std::move(onCompact), environment,
                                       window.get());
        made->move(20, 20);
        // Showing the parent also shows its children, except those explicitly hidden. That lets
        // the tests read isVisible() on the meter as its own decision to appear or stay away.
        window->show();
        return *made;
    }

    void chooseFreeModel(const QString& model)
    {
        // The model is set before the provider, so a live meter doesn't pass through the free
        // provider with the previous model. chooseOpenAIWithAKey() keeps to the same order.
        AIProviderSettings::setSelectedFreeModel(model);
        AIProviderSettings::setSelectedProvider(AIProvider::freeModels);
    }

    void chooseOpenAIWithAKey(const QString& model = QStringLiteral("gpt-6-sol"))
    {
        AIProviderSettings::setSelectedOpenAIModel(model);
        AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey);
        AIProviderSettings::setSelectedProvider(AIProvider::openAI);
    }

    // The meter as the window shows it.
    QColor pixel(UsageRingView& meter, QPoint at) { return meter.grab().toImage().pixelColor(at); }

    testing::PinnedFont font;
    testing::ScopedHostedModelsSnapshot snapshot;
    HostedModels models{noEndpoints};
    ChatModelPicks picks;
    // Has to stand above the balance store, whose initialiser calls function() on it. The meter's
    // environment gets its sleeps from here too.
    testing::ManualSleeps sleeps;
    FreeSips sips{sleeps.function()};
    AppState appState{true};
    UsageRingEnvironment environment;
    // Declared after the stores and the environment, so even plain member destruction would remove
    // the meter ahead of what it points to.
    std::unique_ptr<QWidget> window;
    const QString chat = QStringLiteral("chat-1");
};

} // namespace

TEST_F(UsageRingViewTest, AFreeChatShowsItsTightestShareAndTurnsRedOnlyAboveNinetyPercent)
{
    // The level moves at once, so the pixels show it without waiting.
    ReducedMotion::shared().setOn(true);
    // Model and balance are in place before the meter exists, so the checks below see its first
    // state and not a change.
    chooseFreeModel(QStringLiteral("pro-x"));
    sips.publish(allowance(8));
    UsageRingView& meter = ring();
    ASSERT_TRUE(meter.isVisible());
    // 8 of 100 left is a level of 0.08. That means 92% used, which is past the 90% mark, so glass
    // and liquid are both red.
    EXPECT_DOUBLE_EQ(meter.meter()->level(), 0.08);
    EXPECT_TRUE(isRed(meter.meter()->glass()));
    EXPECT_TRUE(isRed(meter.meter()->nolt()));
    EXPECT_EQ(meter.accessibleName(), QStringLiteral("Usage, daily allowance 8% left, Pro models 8% left"));
    EXPECT_EQ(meter.accessibleDescription(), QStringLiteral("Shows context and plan usage"));
    // The liquid at the bottom of the bottle, in the middle of the 32-point square.
    const QPoint liquid(16, 24);
    EXPECT_TRUE(isRed(pixel(meter, liquid))) << pixel(meter, liquid).name().toStdString();

    // Exactly 90 % used keeps the normal colours; the new balance redraws the meter.
    sips.publish(allowance(10));
    EXPECT_DOUBLE_EQ(meter.meter()->level(), 0.1);
    EXPECT_EQ(meter.meter()->nolt(), standardColor(StandardColor::secondary, meter.palette()));
    EXPECT_FALSE(isRed(pixel(meter, liquid)));
    EXPECT_NE(pixel(meter, liquid), pixel(meter, QPoint(16, 12))) << "liquid below the surface, none above";
}

TEST_F(UsageRingViewTest, WithoutAnyFigureTheMeterIsAbsentAndASettingThatGivesOneBringsItBack)
{
    // The 1000 tokens used are known, but this model has no known window to measure them against,
    // so no share can be worked out.
    chooseOpenAIWithAKey(QStringLiteral("mystery-model"));
    UsageRingView& meter = ring(1000);
    EXPECT_FALSE(meter.state().showsRing());
    EXPECT_FALSE(meter.isVisible());

    // The meter is not rebuilt: the same widget hears the changed setting and shows itself again.
    AIProviderSettings::setSelectedOpenAIModel(QStringLiteral("gpt-6-sol"));
    EXPECT_TRUE(meter.isVisible()) << "a known model gives the context window";
    EXPECT_EQ(meter.state().contextWindow(), 1'050'000);

    AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::chatGPT);
    EXPECT_EQ(meter.state().contextWindow(), 872'000) << "the ChatGPT sign-in has a smaller window";
}

TEST_F(UsageRingViewTest, AChatWithoutPlanOrAllowanceOpensOnTheContextPageAndCompactNowClosesThePopoverFirst)
{
    chooseOpenAIWithAKey();
    int compactions = 0;
    bool popoverGoneFirst = false;
    // The callback needs the meter that ring() has yet to return, so it goes through this pointer.
    // It is set right after the call and long before the click that first reads it.
    UsageRingView* shown = nullptr;
    UsageRingView& meter = ring(525'000, [&] {
        ++compactions;
        // Either a popover already destroyed or one merely hidden counts as gone.
        popoverGoneFirst = !shown->popover() || !shown->popover()->isVisible();
    });
    shown = &meter;
    // 525,000 tokens are half of the 1,050,000 window that "gpt-6-sol" has with a key.
    EXPECT_DOUBLE_EQ(meter.meter()->level(), 0.5);

    QTest::mouseClick(&meter, Qt::LeftButton);
    ASSERT_TRUE(meter.showsBreakdown());
    ASSERT_TRUE(meter.popover()->isVisible());
    ASSERT_TRUE(meter.pages());
    EXPECT_TRUE(meter.pages()->showsContext());
    // With no usage page there is nowhere to go back to, hence no back button either.
    EXPECT_FALSE(meter.pages()->usagePage());
    EXPECT_FALSE(meter.popover()->findChild<QToolButton*>(QStringLiteral("backButton")));
    EXPECT_EQ(meter.popover()->width(), UsagePages::width + 2);

    auto* compact = meter.popover()->findChild<QPushButton*>(QStringLiteral("compactButton"));
    ASSERT_TRUE(compact);
    EXPECT_EQ(compact->text(), QStringLiteral("Compact Now"));
    QTest::mouseClick(compact, Qt::LeftButton);
    EXPECT_EQ(compactions, 0) << "not before the popover is gone";
    // The click only queues the compaction. Running the pending events carries it out, after the
    // popover has closed.
    QCoreApplication::processEvents();
    EXPECT_EQ(compactions, 1);
    EXPECT_TRUE(popoverGoneFirst);
    EXPECT_FALSE(meter.showsBreakdown());

    // Reopened while the compaction runs: the button says so.
    meter.setIsCompacting(true);
    meter.openBreakdown();
    // Looked up again because the earlier pointer belongs to the popover that was closed.
    compact = meter.popover()->findChild<QPushButton*>(QStringLiteral("compactButton"));
    ASSERT_TRUE(compact);
    EXPECT_EQ(compact->text(), QStringLiteral("Compacting…"));
    EXPECT_FALSE(compact->isEnabled());
    meter.setIsCompacting(false);
    // After the page redraws, a replaced button may linger in the widget tree under the same name.
    // The loop therefore takes one that is visible within the popover, where findChild could
    // return the old one.
    compact = nullptr;
    for (auto* button : meter.popover()->findChildren<QPushButton*>(QStringLiteral("compactButton")))
        if (button->isVisibleTo(meter.popover()))
            compact = button;
    ASSERT_TRUE(compact);
    EXPECT_EQ(compact->text(), QStringLiteral("Compact Now")) << "the open page follows the composer";
    meter.closeBreakdown();
}

TEST_F(UsageRingViewTest, OpeningAFreeChatsPopoverReadsTheBalanceAndTheCatalogueAgainAndOthersReadNothing)
{
    signIn();
    // Half of a daily allowance of 1 is the same share as the allowance(50) published below.
    backend.setStandingAnswer("GET", FreeSips::balancePath, {200, R"({"daily_allowance":1,"periodic_free_balance":0.5})"});
    // The catalogue read is made to fail, so no answer replaces the listings set up by the
    // fixture. The request is still counted.
    backend.setStandingAnswer("GET", HostedModels::modelsPath, {500, "{}"});
    chooseFreeModel(QStringLiteral("open-b"));
    sips.publish(allowance(50));
    UsageRingView& meter = ring(10'000);
    // Both counts are compared as one pair, so a wait ends only when the balance and the catalogue
    // have both been asked for.
    const auto reads = [this] {
        return std::pair(backend.count("GET", FreeSips::balancePath), backend.count("GET", HostedModels::modelsPath));
    };
    // Building and showing the meter reads nothing; the requests counted below come from opening
    // the popover.
    ASSERT_EQ(reads(), std::pair(0, 0));

    meter.openBreakdown();
    EXPECT_FALSE(meter.pages()->showsContext()) << "a free chat opens on its usage page";
    EXPECT_TRUE(testsupport::waitUntil([&] { return reads() == std::pair(1, 1); }));
    meter.closeBreakdown();
    // A fetch still under way could stand in for the one the next opening should start, and the
    // second count would then not be reached.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !models.isFetching(); }));
    meter.openBreakdown();
    EXPECT_TRUE(testsupport::waitUntil([&] { return reads() == std::pair(2, 2); }));
    meter.closeBreakdown();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !models.isFetching(); }));

    chooseOpenAIWithAKey();
    meter.openBreakdown();
    // The condition never holds, so this simply runs events for 50 ms and gives an unwanted
    // request time to arrive. Its result is ignored for that reason.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(reads(), std::pair(2, 2)) << "an OpenAI chat has no allowance to read";
}

TEST_F(UsageRingViewTest, TheUsagePageLeadsToTheContextPageAndBackAndFollowsTheStore)
{
    // Opening reads the balance again: the backend answers the one shown.
    signIn();
    // The reply is in units where 1 is the daily allowance, the store in sips where 100 is. So 0.8
    // becomes 80 sips and the untouched limit of 1 becomes 100 of 100, which equals allowance(80).
    backend.setStandingAnswer("GET", FreeSips::balancePath,
                              {200, R"({"initial_free_balance":0.8,"periodic_free_balance":0,"subscription_balance":0,)"
                                    R"("purchased_balance":0,"daily_allowance":1,"limits":[{"key":"pro","daily":1,"left":1}]})"});
    backend.setStandingAnswer("GET", HostedModels::modelsPath, {500, "{}"});
    chooseFreeModel(QStringLiteral("pro-x"));
    sips.publish(allowance(80));
    UsageRingView& meter = ring(42'000);
    meter.openBreakdown();
    ASSERT_TRUE(testsupport::waitUntil([&] { return backend.count("GET", FreeSips::balancePath) == 1; }));
    // The backend counts the request before the store has taken in the answer, so the answer gets
    // a moment to land. If it arrived later it could overwrite the balance published further down.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    // Shows that the reply changed nothing, so later changes on the page come from the test's own
    // publish() calls.
    ASSERT_EQ(sips.balance(), allowance(80));
    ASSERT_TRUE(meter.popover());
    ASSERT_TRUE(meter.pages());
    auto* row = meter.popover()->findChild<QPushButton*>(QStringLiteral("contextRow"));
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_TRUE(meter.pages()->showsContext());
    auto* back = meter.popover()->findChild<QToolButton*>(QStringLiteral("backButton"));
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_FALSE(meter.pages()->showsContext());

    // A new balance redraws the open page in place.
    sips.publish(allowance(30));
    QCoreApplication::processEvents();
    QStringList rows;
    // Rows from before the redraw may still be in the tree, so hidden ones are left out of the
    // comparison.
    for (const QWidget* allowanceRow : meter.popover()->findChildren<QWidget*>(QStringLiteral("allowanceRow")))
        if (allowanceRow->isVisibleTo(meter.popover()))
            rows << allowanceRow->accessibleName();
    // The Pro limit itself is full at 100 of 100. Its row shows 30% because the overall balance
    // caps it.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("All Models overall allowance, 30% left"),
                                 QStringLiteral("Pro Models allowance, 30% left")}));
    EXPECT_FALSE(meter.pages()->showsContext()) << "the page stays as chosen";

    // Without a balance the chat has no usage page any more: the popover shows the context alone.
    sips.publish(std::nullopt);
    // No events are run in between: by the time publish() returns, the popover is still there and
    // has already moved to the context page.
    ASSERT_TRUE(meter.popover());
    EXPECT_TRUE(meter.pages()->showsContext());
    EXPECT_FALSE(meter.pages()->usagePage());
    meter.closeBreakdown();
}

} // namespace vosk
