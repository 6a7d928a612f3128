/*
 * Pins the rules behind the reasoning effort menu with tables of inputs and expected results. They
 * answer three questions in turn: whether the menu is offered for a provider and sign-in, which
 * efforts a chat's model takes and which one a stored setting comes down to, and which gauge is
 * drawn for an effort. The rules are called as plain functions with no menu or stored settings
 * behind them, so a new model or effort is covered by adding rows.
 */
#include "Screens/ModelPicker/EffortMenuRules.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::AIProvider;
using duzudevi::ModelChoice;
using Effort = duzudevi::OpenAIReasoningEffort;
namespace EffortRules = EffortMenuRules;

// Weakest first. Vectors compare element by element, so these lists fix the order of the offered
// efforts as well as their number.
const std::vector<Effort> allFive{Effort::low, Effort::medium, Effort::high, Effort::xhigh, Effort::max};
const std::vector<Effort> upToExtraHigh{Effort::low, Effort::medium, Effort::high, Effort::xhigh};

// For OpenAI an API key is enough by itself, while the ChatGPT mode also needs a known account.
// The last two rows pair other providers with sign-ins that would pass for OpenAI, which shows
// that the provider is decisive.
TEST(EffortMenuRules, TheMenuIsOfferedForOpenAIWithAnAPIKeyOrAKnownChatGPTAccount)
{
    const struct {
        AIProvider provider;
        QString authMode;
        bool hasAccount;
        bool available;
    } cases[] = {
        {AIProvider::openAI, "api_key", false, true},
        {AIProvider::openAI, "api_key", true, true},
        {AIProvider::openAI, "chatgpt", true, true},
        {AIProvider::openAI, "chatgpt", false, false},
        {AIProvider::openAI, "something", false, false},
        {AIProvider::freeModels, "api_key", true, false},
        {AIProvider::premiumModels, "chatgpt", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffortRules::isAvailable(c.provider, c.authMode, c.hasAccount), c.available)
            << duzudevi::enumToString(c.provider).toStdString() << " " << c.authMode.toStdString() << " "
            << c.hasAccount;
}

// The model sets the ceiling: "max" stored for gpt-5.5 comes down to xhigh, but stays max for
// gpt-6-sol. Text that names no effort gives medium, and matching is case sensitive, so "MAX" does
// too. The offered list depends on the pick alone and not on what is stored.
TEST(EffortMenuRules, TheStoredEffortIsBroughtToTheNearestOneTheChatsModelTakes)
{
    const struct {
        // Nothing stored and an empty string are separate inputs, and both end at medium.
        std::optional<QString> stored;
        ModelChoice pick;
        Effort effective;
        std::vector<Effort> offered;
    } cases[] = {
        {"max", {AIProvider::openAI, "gpt-5.5"}, Effort::xhigh, upToExtraHigh},
        {"max", {AIProvider::openAI, "gpt-6-sol"}, Effort::max, allFive},
        {"xhigh", {AIProvider::openAI, "gpt-5.5"}, Effort::xhigh, upToExtraHigh},
        {"low", {AIProvider::openAI, "gpt-5.6-luna"}, Effort::low, allFive},
        // An empty model is the default option, which takes every effort.
        {"max", {AIProvider::openAI, ""}, Effort::max, allFive},
        // A model that is none of the options keeps the stored effort.
        {"max", {AIProvider::openAI, "o-custom"}, Effort::max, allFive},
        {"turbo", {AIProvider::openAI, "gpt-6-sol"}, Effort::medium, allFive},
        {"", {AIProvider::openAI, "gpt-6-sol"}, Effort::medium, allFive},
        {"MAX", {AIProvider::openAI, "gpt-6-sol"}, Effort::medium, allFive},
        {std::nullopt, {AIProvider::openAI, "gpt-5.5"}, Effort::medium, upToExtraHigh},
    };
    for (const auto& c : cases) {
        const std::string what = c.stored.value_or("(none)").toStdString() + " on " + c.pick.model.toStdString();
        EXPECT_EQ(EffortRules::effectiveEffort(c.stored, c.pick), c.effective) << what;
        EXPECT_EQ(EffortRules::offeredEfforts(c.pick), c.offered) << what;
    }
}

// The needle is a share from 0 to 1 that matches the percentage in the symbol's name, so 33percent
// goes with 0.33 and not with a third. EXPECT_DOUBLE_EQ allows just a few rounding steps, so the
// two must be changed together.
TEST(EffortMenuRules, EachEffortHasItsGaugeAndTheNeedleRisesWithIt)
{
    const struct {
        Effort effort;
        QString symbol;
        double needle;
    } cases[] = {
        {Effort::low, "gauge.with.dots.needle.0percent", 0},
        {Effort::medium, "gauge.with.dots.needle.33percent", 0.33},
        {Effort::high, "gauge.with.dots.needle.50percent", 0.5},
        {Effort::xhigh, "gauge.with.dots.needle.67percent", 0.67},
        {Effort::max, "gauge.with.dots.needle.100percent", 1},
    };
    for (const auto& [effort, symbol, needle] : cases) {
        EXPECT_EQ(EffortRules::symbolName(effort), symbol);
        EXPECT_DOUBLE_EQ(EffortRules::needleShare(effort), needle);
    }
}

} // namespace
} // namespace vosk::testing
