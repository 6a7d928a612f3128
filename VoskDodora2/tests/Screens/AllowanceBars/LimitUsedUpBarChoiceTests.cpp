/*
 * Checks the functions that decide from a snapshot of a chat which bar to show, which tier blocks
 * it and when it should be switched to another model. These functions keep no state: the caller
 * passes in the snapshot, or the previous and current switch keys, and gets an answer. Most tests
 * are therefore tables of inputs and expected results, with a phrase that names the failing row.
 */
#include "Screens/AllowanceBars/LimitUsedUpBarChoice.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

namespace Choice = LimitUsedUpBarChoice;
using duzudevi::AIProvider;

const ModelLimit pro{"pro", "Pro"};
const ModelLimit ultra{"ultra", "Ultra"};
const ModelLimitSwitch::Notice proNotice{pro, "Open B"};

} // namespace

TEST(LimitUsedUpBarChoice, ANoticeComesFirstThenASpentTierThatNothingCanReplace)
{
    struct Case {
        const char* what;
        // Given in the order notice, provider, spent tier, replacement model.
        Choice::Snapshot snapshot;
        std::optional<Choice::Bar> bar;
        std::optional<ModelLimit> blocked;
    };
    // The bar and the blocked tier are separate answers. A spent tier with the replacement
    // "open-b" still blocks the chat but shows no bar, since the switch will bring its own notice.
    // A notice wins over a spent tier for the bar, yet leaves that tier blocked. With OpenAI or
    // the premium models the spent tier is ignored.
    const Case cases[] = {
        {"nothing spent", {std::nullopt, AIProvider::freeModels, std::nullopt, std::nullopt}, std::nullopt, std::nullopt},
        {"a spent tier without a replacement", {std::nullopt, AIProvider::freeModels, pro, std::nullopt},
         Choice::UsedUp{pro}, pro},
        {"a spent tier with a replacement: the switch shows next", {std::nullopt, AIProvider::freeModels, pro, "open-b"},
         std::nullopt, pro},
        {"a notice", {proNotice, AIProvider::freeModels, std::nullopt, std::nullopt}, Choice::Switched{proNotice}, std::nullopt},
        {"a notice over a spent tier", {proNotice, AIProvider::freeModels, ultra, std::nullopt}, Choice::Switched{proNotice}, ultra},
        {"a notice on OpenAI", {proNotice, AIProvider::openAI, std::nullopt, std::nullopt}, Choice::Switched{proNotice},
         std::nullopt},
        {"a notice on the premium models", {proNotice, AIProvider::premiumModels, pro, std::nullopt},
         Choice::Switched{proNotice}, std::nullopt},
        {"OpenAI is never blocked", {std::nullopt, AIProvider::openAI, pro, std::nullopt}, std::nullopt, std::nullopt},
        {"premium models are never blocked", {std::nullopt, AIProvider::premiumModels, pro, std::nullopt}, std::nullopt,
         std::nullopt},
    };
    for (const Case& check : cases) {
        EXPECT_EQ(Choice::bar(check.snapshot), check.bar) << check.what;
        EXPECT_EQ(Choice::blockedTier(check.snapshot), check.blocked) << check.what;
    }
}

TEST(LimitUsedUpBarChoice, BarsAreEqualByTheirCaseAndEveryString)
{
    // The names differ by one trailing space, which is enough to make the bars unequal.
    EXPECT_NE(Choice::Bar(Choice::UsedUp{pro}), Choice::Bar(Choice::UsedUp{{"pro", "Pro "}}));
    EXPECT_NE(Choice::Bar(Choice::Switched{proNotice}), Choice::Bar(Choice::Switched{{pro, "Open A"}}));
    // Both bars hold the same tier, so it is the kind of bar that tells them apart.
    EXPECT_NE(Choice::Bar(Choice::Switched{{pro, "Pro"}}), Choice::Bar(Choice::UsedUp{pro}));
}

TEST(LimitUsedUpBarChoice, AChatIsSwitchedWhenTheTierOrTheReplacementChangesToOneWithATier)
{
    const auto key = [](std::optional<ModelLimit> tier, std::optional<QString> alternative) {
        return Choice::SwitchKey{std::move(tier), std::move(alternative)};
    };
    struct Case {
        const char* what;
        // No value means the chat has not been looked at before, which is different from a key
        // without a tier: that one was looked at and found not blocked.
        std::optional<Choice::SwitchKey> previous;
        Choice::SwitchKey now;
        bool switches;
    };
    // A switch is due when the current key has a tier and differs from the previous one. So (pro,
    // none) to (pro, open-b) switches, the same key twice does not, and losing the tier does not
    // although the key changed.
    const Case cases[] = {
        {"the first look at a blocked chat", std::nullopt, key(pro, "open-b"), true},
        {"the first look at a blocked chat with no replacement", std::nullopt, key(pro, std::nullopt), true},
        {"the first look at a chat that is not blocked", std::nullopt, key(std::nullopt, std::nullopt), false},
        {"the tier became spent", key(std::nullopt, std::nullopt), key(pro, "open-b"), true},
        {"nothing changed", key(pro, "open-b"), key(pro, "open-b"), false},
        {"a replacement turned up while the tier stays spent", key(pro, std::nullopt), key(pro, "open-b"), true},
        {"another replacement", key(pro, "open-a"), key(pro, "open-b"), true},
        {"another spent tier", key(pro, "open-b"), key(ultra, "open-b"), true},
        {"the tier refilled", key(pro, "open-b"), key(std::nullopt, std::nullopt), false},
    };
    for (const Case& check : cases)
        EXPECT_EQ(Choice::shouldSwitch(check.previous, check.now), check.switches) << check.what;

    EXPECT_EQ(Choice::switchKey({std::nullopt, AIProvider::freeModels, pro, "open-b"}), key(pro, "open-b"));
    // The replacement is dropped along with the tier, so a leftover "open-b" cannot make two such
    // keys differ.
    EXPECT_EQ(Choice::switchKey({std::nullopt, AIProvider::openAI, pro, "open-b"}), key(std::nullopt, std::nullopt))
        << "only a free-models chat has a tier to leave";
}

TEST(LimitUsedUpBarChoice, TheUsedUpTextsNameTheTierAsItIsAndAddTheRefillSentence)
{
    EXPECT_EQ(Choice::usedUpTitle(pro), QStringLiteral("Pro models are used up for today"));
    // The refill sentence brings its own leading space and is appended as it is, so an empty one
    // leaves no trailing space.
    EXPECT_EQ(Choice::usedUpMessage(pro, QStringLiteral(" It refills at 5:00 PM.")),
              QStringLiteral("You've used today's allowance for Pro models. It refills at 5:00 PM."));
    // Angle brackets in a tier name come through unchanged, because the message is built as plain
    // text without escaping.
    EXPECT_EQ(Choice::usedUpMessage({"x", "<b>Fast</b>"}, QString()),
              QStringLiteral("You've used today's allowance for <b>Fast</b> models."));
}

} // namespace vosk::testing
