/*
 * Checks the figures UsageRingState derives from its fields: the meter's fill, whether the meter
 * and the usage page appear, the poll task's key and the spoken summary. No widget is involved;
 * the helpers build a signed-in OpenAI chat or a free-models chat, and each case changes a few
 * fields. Shares are fractions from 0 to 1 of what is used, while a balance is given as what is
 * left, so the expected values are often one minus the input.
 */
#include "Screens/Usage/UsageRingState.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using duzudevi::AIProvider;
using duzudevi::ChatGPTAccount;
using duzudevi::ChatGPTUsage;
using vosk::ModelLimit;
using vosk::SipsBalance;
using vosk::UsageRingState;

namespace {

// Its key links the chat's tier to the entry that balance() stores; only its name reaches the
// spoken text.
const ModelLimit fastTier{QStringLiteral("fast"), QStringLiteral("Fast")};
const ChatGPTAccount account{QStringLiteral("account-1"), QStringLiteral("person@example.com"), QStringLiteral("plus")};

// Percentages are on a scale of 0 to 100 and are passed on unchecked, so tests can give negative,
// oversized or NaN values. Without a weekly figure the second window is absent, not zero.
ChatGPTUsage usage(double primaryPercent, std::optional<double> weeklyPercent = std::nullopt)
{
    ChatGPTUsage result;
    result.rateLimit = ChatGPTUsage::Limits{ChatGPTUsage::Window{primaryPercent, 5 * 3600, 0}, std::nullopt};
    if (weeklyPercent)
        result.rateLimit->secondaryWindow = ChatGPTUsage::Window{*weeklyPercent, 7 * 86400, 0};
    return result;
}

// sips is what is left and daily is the full allowance. Without the last argument the balance has
// no entry for the tier, which differs from an entry with nothing left.
SipsBalance balance(qint64 sips, std::optional<qint64> daily, std::optional<SipsBalance::LimitBalance> fast = {})
{
    SipsBalance result;
    result.sips = sips;
    result.dailySips = daily;
    if (fast)
        result.limits.insert(fastTier.key, *fast);
    return result;
}

// With signedIn false the mode still asks for the plan but there is no account, so the state has
// to fall back to the context.
UsageRingState openAIChat(QString authMode = UsageRingState::chatGPTAuthMode, bool signedIn = true)
{
    UsageRingState state;
    state.provider = AIProvider::openAI;
    state.authMode = authMode;
    state.knownContextWindow = 272'000;
    if (signedIn)
        state.account = account;
    state.sceneActive = true;
    return state;
}

UsageRingState freeChat()
{
    UsageRingState state;
    state.provider = AIProvider::freeModels;
    state.knownContextWindow = 100'000;
    state.modelTier = fastTier;
    state.sceneActive = true;
    return state;
}

} // namespace

TEST(UsageRingStateTest, TheMeterDrawsTheLargestPlanOrAllowanceShareElseTheContext)
{
    struct Case {
        const char* name;
        // A function per row builds a fresh state, so a change made for one case cannot leak into
        // the next.
        std::function<UsageRingState()> make;
        double fill;
        bool shows;
        bool hasUsage;
    };
    // A plan or allowance share replaces the context share even when it is smaller: with 260,000
    // tokens in use the meter still shows 0.4, the larger of 12.5% and 40%. For the free tier, 30
    // of 100 left is 0.7 used, which beats the overall 70 of 100 left, or 0.3 used. Results are
    // held between 0 and 1: 120% becomes 1, and 500,000 tokens in a window of 100,000 also become
    // 1.
    const Case cases[] = {
        {"api key: context", [] { auto s = openAIChat(UsageRingState::apiKeyAuthMode); s.contextTokens = 136'000; return s; }, 0.5, true, false},
        {"api key, no window: absent", [] { auto s = openAIChat(UsageRingState::apiKeyAuthMode); s.knownContextWindow.reset(); return s; }, 0, false, false},
        {"chatgpt, signed out: context", [] { auto s = openAIChat(UsageRingState::chatGPTAuthMode, false); s.contextTokens = 68'000; return s; }, 0.25, true, false},
        {"chatgpt, no usage yet: context", [] { auto s = openAIChat(); s.contextTokens = 68'000; return s; }, 0.25, true, true},
        {"chatgpt: the larger window", [] { auto s = openAIChat(); s.contextTokens = 260'000; s.usage = usage(12.5, 40); return s; }, 0.4, true, true},
        {"chatgpt: 120% counts as 1", [] { auto s = openAIChat(); s.usage = usage(120); return s; }, 1, true, true},
        {"chatgpt: negative counts as 0", [] { auto s = openAIChat(); s.contextTokens = 200'000; s.usage = usage(-3); return s; }, 0, true, true},
        {"chatgpt: not a number counts as 0", [] { auto s = openAIChat(); s.usage = usage(std::numeric_limits<double>::quiet_NaN()); return s; }, 0, true, true},
        {"unknown mode: no plan", [] { auto s = openAIChat(QStringLiteral("other")); s.usage = usage(80); s.contextTokens = 27'200; return s; }, 0.1, true, false},
        {"free: tier 70% over allowance 30%, context ignored", [] { auto s = freeChat(); s.contextTokens = 95'000; s.balance = balance(70, 100, SipsBalance::LimitBalance{100, 30}); return s; }, 0.7, true, true},
        {"free: nothing left", [] { auto s = freeChat(); s.balance = balance(0, 100); return s; }, 1, true, true},
        {"free: no daily allowance falls back to the tier", [] { auto s = freeChat(); s.contextTokens = 10'000; s.balance = balance(50, std::nullopt, SipsBalance::LimitBalance{100, 40}); return s; }, 0.6, true, false},
        {"free: no balance, context", [] { auto s = freeChat(); s.contextTokens = 500'000; return s; }, 1, true, false},
        {"free: tier missing from the balance", [] { auto s = freeChat(); s.balance = balance(80, 100); return s; }, 0.2, true, true},
        {"premium: no allowance", [] { auto s = freeChat(); s.provider = AIProvider::premiumModels; s.balance = balance(0, 100); s.contextTokens = 50'000; return s; }, 0.5, true, false},
        {"premium, no window: absent", [] { auto s = freeChat(); s.provider = AIProvider::premiumModels; s.knownContextWindow.reset(); s.balance = balance(0, 100); return s; }, 0, false, false},
        {"free, no window, a balance: shown", [] { auto s = freeChat(); s.knownContextWindow.reset(); s.balance = balance(100, 100); return s; }, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UsageRingState state = c.make();
        EXPECT_DOUBLE_EQ(state.fillFraction(), c.fill);
        EXPECT_EQ(state.showsRing(), c.shows);
        // Separate from the fill: a signed-in plan chat has a usage page before any usage is read,
        // while the free chat without a daily allowance has none although its tier still fills the
        // meter to 0.6.
        EXPECT_EQ(state.popoverHasUsage(), c.hasUsage);
    }
}

TEST(UsageRingStateTest, TheAllowanceAndTierSharesFollowTheBalance)
{
    UsageRingState state = freeChat();
    // A daily allowance of 0 cannot be divided by, so 30 sips left give no share. With no sips
    // left the answer is 1 whatever the allowance, and 150 left of 100 is held at 0 used, not a
    // negative share.
    state.balance = balance(30, 0);
    EXPECT_FALSE(state.allowanceUsedShare()) << "a daily allowance of 0 gives no share";
    state.balance = balance(0, 0);
    EXPECT_EQ(state.allowanceUsedShare(), 1.0);
    state.balance = balance(150, 100);
    EXPECT_EQ(state.allowanceUsedShare(), 0.0);
    // The entry claims 5 left of a daily 0. The zero allowance decides, so the tier counts as
    // fully used.
    state.balance = balance(20, 100, SipsBalance::LimitBalance{0, 5});
    EXPECT_EQ(state.tierLimit(), fastTier);
    EXPECT_EQ(state.tierUsedShare(), 1.0) << "a tier without a daily allowance has nothing left";
    // The balance and tier are still set; changing the provider alone must hide them, so old data
    // cannot show up in an OpenAI chat.
    state.provider = AIProvider::openAI;
    EXPECT_FALSE(state.tierLimit());
    EXPECT_FALSE(state.freeBalance());
}

TEST(UsageRingStateTest, TheTaskIDNamesThePlanTheSceneAndTheAccount)
{
    // The key joins three parts with dashes: whether plan usage applies, whether the scene is
    // active, and the account ID. Signed out, the last part is empty but the dash stays. The
    // account is named even when the plan does not apply, as in the API key row.
    struct Case {
        UsageRingState state;
        const char* id;
    };
    UsageRingState inactive = openAIChat();
    inactive.sceneActive = false;
    UsageRingState signedInFree = freeChat();
    signedInFree.account = account;
    const Case cases[] = {
        {openAIChat(), "true-true-account-1"},
        {inactive, "true-false-account-1"},
        {openAIChat(UsageRingState::apiKeyAuthMode), "false-true-account-1"},
        {openAIChat(UsageRingState::chatGPTAuthMode, false), "false-true-"},
        {freeChat(), "false-true-"},
        {signedInFree, "false-true-account-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.state.usageTaskID(), QString::fromUtf8(c.id));
}

TEST(UsageRingStateTest, TheAccessibilitySummaryListsEveryFigureKnown)
{
    UsageRingState plan = openAIChat();
    // 114,240 of 272,000 tokens is 42%. The plan figures are rounded to whole numbers, 12.4 to 12
    // and 95.5 to 96.
    plan.contextTokens = 114'240;
    plan.usage = usage(12.4, 95.5);
    EXPECT_EQ(plan.accessibilitySummary(),
              QStringLiteral("Usage, context 42% full, 5-hour limit 12% used, Weekly limit 96% used"));

    UsageRingState free = freeChat();
    free.contextTokens = 42'000;
    // The tier name contains \"%2\", which QString::arg treats as a placeholder. It must come out
    // unchanged, so the name must not be inserted before another arg call that would replace it.
    free.modelTier = ModelLimit{fastTier.key, QStringLiteral("Fast %2")};
    free.balance = balance(80, 100, SipsBalance::LimitBalance{100, 25});
    EXPECT_EQ(free.accessibilitySummary(),
              QStringLiteral("Usage, context 42% full, daily allowance 80% left, Fast %2 models 25% left"));

    // With no tokens measured and no plan in API key mode there is no figure to give, so only the
    // opening word remains, without a trailing comma.
    UsageRingState unmeasured = openAIChat(UsageRingState::apiKeyAuthMode);
    EXPECT_EQ(unmeasured.accessibilitySummary(), QStringLiteral("Usage"));
}
