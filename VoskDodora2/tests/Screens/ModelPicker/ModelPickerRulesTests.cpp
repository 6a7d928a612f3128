/*
 * Feeds hand-built ModelPickerSnapshot values to ModelPickerRules and compares the headings, rows,
 * heights and event properties that come back. No widget, clock or store takes part: the snapshot
 * holds everything a rule needs. Tests start from the signed-in state made by snapshot(), change
 * the fields they are about and, for pages, compare the lines made by describe(). Most tests are
 * tables with one case per line.
 */
#include "Screens/ModelPicker/ModelPickerRules.h"

#include "Foundation/EnumStrings.h"

#include <QStringList>

#include <gtest/gtest.h>

using duzudevi::AIProvider;
using duzudevi::ModelChoice;
using vosk::HostedModelListing;
using vosk::ModelGroup;
using vosk::ModelLimit;
using vosk::ModelPickerHeading;
using vosk::ModelPickerRow;
using vosk::ModelPickerSnapshot;
using vosk::SipsBalance;
namespace Rules = vosk::ModelPickerRules;

namespace {

// The ids are the keys under which a balance lists its limits. No group made by snapshot() uses
// lite, so a test has to add one.
const ModelLimit proLimit{"pro", "Pro"};
const ModelLimit lite{"lite", "Lite"};

// Sets just the id and the name; whatever else a listing holds keeps its default.
HostedModelListing listing(const QString& id, const QString& name)
{
    HostedModelListing made;
    made.id = id;
    made.name = name;
    return made;
}

// The common starting point: signed in, Google configured, no balance read and no sign-in running.
// The pick and the resolved model agree, so the row of that model is the selected one if its page
// lists it.
ModelPickerSnapshot snapshot(AIProvider provider = AIProvider::freeModels, const QString& model = "open-a")
{
    ModelPickerSnapshot made;
    made.pick = ModelChoice(provider, model);
    made.resolvedModel = model;
    made.isVoskSignedIn = true;
    made.isGoogleConfigured = true;
    // The third member of a group holds its test listings, empty here. The group without a limit
    // comes second and makes the standard section.
    made.groups = {ModelGroup{proLimit, {listing("pro-x", "Pro X"), listing("pro-y", "Pro Y")}, {}},
                   ModelGroup{std::nullopt, {listing("open-a", "Open A")}, {}}};
    made.premiumModels = {listing("prem-1", "Premium One")};
    made.testModels = {listing("test-1", "Test One"), listing("test-2", "Test Two")};
    // Gives each test model the limit it draws on; test-2 has none and so can never be used up.
    made.testModelTiers = {{"test-1", proLimit}, {"test-2", std::nullopt}};
    return made;
}

// An empty daily value means that no daily allowance is known, which is not the same as an
// allowance of zero. In each limit the second number is what is left.
SipsBalance balance(qint64 sips, std::optional<qint64> daily, QHash<QString, SipsBalance::LimitBalance> limits)
{
    SipsBalance made;
    made.sips = sips;
    made.dailySips = daily;
    made.limits = std::move(limits);
    return made;
}

// One line per row, so a page's table reads as the page does.
QStringList describe(const std::vector<ModelPickerRow>& rows)
{
    // The suffixes have a fixed order, so a row that is both selected and spent reads
    // "freeModels:pro-y Pro Y [x] (used up)". Expected lines must keep to that order and spacing.
    QStringList lines;
    for (const ModelPickerRow& row : rows) {
        switch (row.kind) {
        case ModelPickerRow::Kind::divider:
            // Prints the inset and the space above and below, so a wrong gap fails the comparison
            // just as a missing row does.
            lines << QStringLiteral("--- inset %1 space %2/%3").arg(row.leadingInset).arg(row.spaceAbove).arg(row.spaceBelow);
            break;
        case ModelPickerRow::Kind::tierHeader:
            lines << QStringLiteral("# ") + row.title + (row.refillText ? QStringLiteral(" | ") + *row.refillText : QString());
            break;
        case ModelPickerRow::Kind::model:
            // Hidden marks are what gets spelled out, since the OpenAI rows are the exception and
            // the other pages' lines stay short.
            lines << row.identity() + QLatin1Char(' ') + row.name + (row.selected ? QStringLiteral(" [x]") : QString())
                         + (row.usedUp ? QStringLiteral(" (used up)") : QString())
                         + (row.showsMarks ? QString() : QStringLiteral(" (no marks)"));
            break;
        case ModelPickerRow::Kind::action:
            lines << QStringLiteral("> ") + row.title + (row.enabled ? QString() : QStringLiteral(" (disabled)"))
                         + (row.destructive ? QStringLiteral(" (destructive)") : QString());
            break;
        }
    }
    return lines;
}

} // namespace

// The heading comes from the provider and from where the model is listed: test-2 is picked through
// the free provider, yet belongs to the test page. An empty result means the root list, as for a
// premium pick without an account.
TEST(ModelPickerRulesTest, CurrentHeadingFollowsTheChatsPick)
{
    struct Case {
        AIProvider provider;
        QString model;
        bool signedIn;
        std::optional<ModelPickerHeading> expected;
    };
    const Case cases[] = {
        {AIProvider::openAI, "gpt-6-sol", false, ModelPickerHeading::openAI},
        {AIProvider::freeModels, "open-a", true, ModelPickerHeading::free},
        {AIProvider::freeModels, "open-a", false, ModelPickerHeading::free},
        {AIProvider::freeModels, "test-2", true, ModelPickerHeading::test},
        {AIProvider::premiumModels, "prem-1", true, ModelPickerHeading::premium},
        {AIProvider::premiumModels, "prem-1", false, std::nullopt},
    };
    for (const Case& check : cases) {
        ModelPickerSnapshot state = snapshot(check.provider, check.model);
        state.isVoskSignedIn = check.signedIn;
        EXPECT_EQ(Rules::currentHeading(state), check.expected) << check.model.toStdString();
    }
}

// Test listings alone do not bring up the test heading; the first case has them but no account.
// Where the heading does appear, it comes last.
TEST(ModelPickerRulesTest, HeadingsNeedAnAccountForPremiumAndTestListingsForTest)
{
    using H = ModelPickerHeading;
    struct Case {
        bool signedIn;
        bool testListings;
        std::vector<H> expected;
    };
    const Case cases[] = {
        {false, true, {H::free, H::openAI}},
        {true, false, {H::free, H::premium, H::openAI}},
        {true, true, {H::free, H::premium, H::openAI, H::test}},
    };
    for (const Case& check : cases) {
        ModelPickerSnapshot state = snapshot();
        state.isVoskSignedIn = check.signedIn;
        if (!check.testListings)
            state.testModels.clear();
        EXPECT_EQ(Rules::headings(state), check.expected);
    }
}

// Heights are kept between 44 and 520: a measure of 700 becomes 520, one of 20 becomes 44, and 230
// passes unchanged. Once a page is open the root's height plays no part.
TEST(ModelPickerRulesTest, PanelHeightIsTheLevelsMeasureWithinBounds)
{
    // Premium is left out on purpose, to show the height of 320 given to a page that has not been
    // measured yet.
    const QHash<ModelPickerHeading, int> measured{
        {ModelPickerHeading::free, 700}, {ModelPickerHeading::openAI, 20}, {ModelPickerHeading::test, 230}};
    struct Case {
        std::optional<ModelPickerHeading> page;
        int rootHeight;
        int expected;
    };
    const Case cases[] = {
        {std::nullopt, Rules::unmeasuredRootHeight, 112},
        {std::nullopt, 12, 44},
        {std::nullopt, 900, 520},
        {ModelPickerHeading::premium, 112, 320},
        {ModelPickerHeading::free, 112, 520},
        {ModelPickerHeading::openAI, 112, 44},
        {ModelPickerHeading::test, 112, 230},
    };
    for (const Case& check : cases)
        EXPECT_EQ(Rules::panelHeight(check.page, check.rootHeight, measured), check.expected);
}

// A tier must have a limit, and the balance must list that limit, before it can be spent. Then
// either of two things is enough: nothing left of its own share, or no sips left while a daily
// allowance is known.
TEST(ModelPickerRulesTest, ATierIsUsedUpByItsOwnShareOrAnEmptyDailyAllowance)
{
    struct Case {
        const char* what;
        std::optional<ModelLimit> tier;
        std::optional<SipsBalance> reading;
        bool expected;
    };
    // With 50 sips and a share of {10, 0} the tier is spent by its share. With 0 sips and {10, 5}
    // it is spent only if the daily 100 is known; without that figure it stays open.
    const Case cases[] = {
        {"no tier", std::nullopt, balance(0, 100, {{"pro", {10, 0}}}), false},
        {"no balance read", proLimit, std::nullopt, false},
        {"tier not listed", lite, balance(0, 100, {{"pro", {10, 5}}}), false},
        {"no tier limits", proLimit, balance(0, 100, {}), false},
        {"tier share spent, sips left", proLimit, balance(50, 100, {{"pro", {10, 0}}}), true},
        {"nothing left of a daily allowance", proLimit, balance(0, 100, {{"pro", {10, 5}}}), true},
        {"nothing left, no daily allowance known", proLimit, balance(0, std::nullopt, {{"pro", {10, 5}}}), false},
        {"share and sips left", proLimit, balance(50, 100, {{"pro", {10, 5}}}), false},
    };
    for (const Case& check : cases)
        EXPECT_EQ(Rules::isUsedUp(check.tier, check.reading), check.expected) << check.what;
}

TEST(ModelPickerRulesTest, FreePageListsTierSectionsWithDimmedSpentTiersAndTheirRefill)
{
    ModelPickerSnapshot state = snapshot(AIProvider::freeModels, "pro-y");
    // This group has a test listing and no free model, so it must not produce a header, a divider
    // or a row.
    state.groups.push_back(ModelGroup{lite, {}, {listing("test-1", "Test One")}});
    // Half of the daily sips are left, but none of the pro share. Both pro rows are therefore
    // marked, the selected one included, while the standard model is not.
    state.balance = balance(50, 100, {{"pro", {10, 0}}});
    state.refillTimeText = "5 PM";
    // Dividers tell the levels apart: inset by 32 and without space between two models of a
    // section, full width with 12 above and 14 below between sections.
    EXPECT_EQ(describe(Rules::pageRows(ModelPickerHeading::free, state)),
              (QStringList{"# PRO MODELS | Refills 5 PM", "freeModels:pro-x Pro X (used up)",
                           "--- inset 32 space 0/0", "freeModels:pro-y Pro Y [x] (used up)",
                           "--- inset 0 space 12/14", "# STANDARD MODELS", "freeModels:open-a Open A"}))
        << "a group without free models has no section; test listings stay on their own page";
    EXPECT_EQ(Rules::pageBottomSpace(ModelPickerHeading::free, state), 12);

    state.refillTimeText.reset();
    EXPECT_EQ(describe(Rules::pageRows(ModelPickerHeading::free, state)).front(), "# PRO MODELS")
        << "no refill text without a known time";

    // With no free model left in a group the page has no rows at all, not even headers or
    // dividers.
    for (ModelGroup& group : state.groups)
        group.models.clear();
    EXPECT_TRUE(Rules::pageRows(ModelPickerHeading::free, state).empty());
}

// Signed out, the groups in the snapshot are ignored and the two sign-in rows take their place,
// with a smaller space of 8 below them instead of 12.
TEST(ModelPickerRulesTest, SignedOutTheFreePageOffersTheSignIns)
{
    struct Case {
        bool signingIn;
        bool googleConfigured;
        QStringList expected;
    };
    // A running sign-in disables both rows. Without a Google configuration only that row is
    // disabled, and it stays in the list, so the layout does not change.
    const Case cases[] = {
        {false, true,
         {"> Sign in to Tarnwick with Apple", "--- inset 0 space 0/0", "> Sign in to Tarnwick with Google"}},
        {false, false,
         {"> Sign in to Tarnwick with Apple", "--- inset 0 space 0/0",
          "> Sign in to Tarnwick with Google (disabled)"}},
        {true, true,
         {"> Sign in to Tarnwick with Apple (disabled)", "--- inset 0 space 0/0",
          "> Sign in to Tarnwick with Google (disabled)"}},
    };
    for (const Case& check : cases) {
        ModelPickerSnapshot state = snapshot();
        state.isVoskSignedIn = false;
        state.isSigningInToVosk = check.signingIn;
        state.isGoogleConfigured = check.googleConfigured;
        EXPECT_EQ(describe(Rules::pageRows(ModelPickerHeading::free, state)), check.expected);
        EXPECT_EQ(Rules::pageBottomSpace(ModelPickerHeading::free, state), 8);
    }
}

// Manage and the divider above it come and go together, so without the action the page does not
// end in a stray line.
TEST(ModelPickerRulesTest, PremiumPageHasManageOnlyWhenTheOwnerOffersIt)
{
    ModelPickerSnapshot state = snapshot(AIProvider::premiumModels, "prem-1");
    EXPECT_EQ(describe(Rules::pageRows(ModelPickerHeading::premium, state)),
              (QStringList{"premiumModels:prem-1 Premium One [x]"}));
    state.hasManagePremium = true;
    // An empty balance does not mark the premium row as used up: the expected line is the same as
    // before, with 0 of 100 sips left.
    state.balance = balance(0, 100, {});
    EXPECT_EQ(describe(Rules::pageRows(ModelPickerHeading::premium, state)),
              (QStringList{"premiumModels:prem-1 Premium One [x]", "--- inset 0 space 0/0", "> Manage"}));
}

// The auth mode decides first. An API key gives the plain list of models whether or not there is a
// ChatGPT account; otherwise the account decides between the models with Sign Out and the two ways
// to sign in.
TEST(ModelPickerRulesTest, OpenAIPageFollowsTheAuthModeAndTheChatGPTAccount)
{
    // The whole list in its order. Its dividers run the full width, without the inset of 32 used
    // on the free and test pages.
    const QStringList models{
        "openAI:gpt-6-astra GPT-6 Astra (no marks)", "--- inset 0 space 0/0",
        "openAI:gpt-6-sol GPT-6 Sol [x] (no marks)", "--- inset 0 space 0/0",
        "openAI:gpt-6-luna GPT-6 Luna (no marks)",   "--- inset 0 space 0/0",
        "openAI:gpt-5.6-sol GPT-5.6 Sol (no marks)", "--- inset 0 space 0/0",
        "openAI:gpt-5.6-terra GPT-5.6 Terra (no marks)", "--- inset 0 space 0/0",
        "openAI:gpt-5.6-luna GPT-5.6 Luna (no marks)", "--- inset 0 space 0/0",
        "openAI:gpt-5.5 GPT-5.5 (no marks)"};
    const QStringList signIn{"> Sign In", "--- inset 0 space 0/0", "> Use an API Key…"};
    struct Case {
        QString mode;
        bool account;
        bool signingIn;
        QStringList expected;
    };
    // A mode the rules do not know is treated like "chatgpt" and not as an error. A running
    // sign-in disables Sign In but leaves the API key row open as the other way in.
    const Case cases[] = {
        {"chatgpt", false, false, signIn},
        {"chatgpt", false, true, {"> Sign In (disabled)", "--- inset 0 space 0/0", "> Use an API Key…"}},
        {"something-else", false, false, signIn},
        {"chatgpt", true, false, models + QStringList{"--- inset 0 space 0/0", "> Sign Out (destructive)"}},
        {"api_key", false, false, models},
        {"api_key", true, false, models},
    };
    for (const Case& check : cases) {
        ModelPickerSnapshot state = snapshot(AIProvider::openAI, "gpt-6-sol");
        state.authModeRawValue = check.mode;
        state.hasChatGPTAccount = check.account;
        state.isSigningInToChatGPT = check.signingIn;
        EXPECT_EQ(describe(Rules::pageRows(ModelPickerHeading::openAI, state)), check.expected)
            << check.mode.toStdString() << " account " << check.account;
    }
}

// Test models are picked through the free provider and share its limits. With the pro share spent,
// test-1 is marked and test-2, which has no limit, can still be chosen.
TEST(ModelPickerRulesTest, TestRowsAreUsedUpByTheirOwnGroupsTier)
{
    ModelPickerSnapshot state = snapshot(AIProvider::freeModels, "test-2");
    state.balance = balance(50, 100, {{"pro", {10, 0}}});
    EXPECT_EQ(describe(Rules::pageRows(ModelPickerHeading::test, state)),
              (QStringList{"freeModels:test-1 Test One (used up)", "--- inset 32 space 0/0",
                           "freeModels:test-2 Test Two [x]"}));
}

// The same id under another provider is a different row, so the id alone must not bring a
// checkmark to the premium page.
TEST(ModelPickerRulesTest, TheCheckmarkNeedsTheProviderAndTheResolvedModel)
{
    ModelPickerSnapshot state = snapshot(AIProvider::freeModels, "open-a");
    struct Case {
        AIProvider provider;
        QString id;
        bool expected;
    };
    const Case cases[] = {
        {AIProvider::freeModels, "open-a", true},
        {AIProvider::premiumModels, "open-a", false},
        {AIProvider::freeModels, "open-b", false},
    };
    for (const Case& check : cases)
        EXPECT_EQ(Rules::isSelected(state, check.provider, check.id), check.expected);
    // The same provider and id form that model rows carry, so the current row can be found by
    // comparing the two.
    EXPECT_EQ(Rules::currentRowIdentity(state), "freeModels:open-a");
}

// Spaces and line ends around an id are dropped when the choice is made, so " open-a\n" is passed
// on as "open-a".
TEST(ModelPickerRulesTest, AChoiceCarriesTheTrimmedIdAndTheOpeningEventItsPlan)
{
    EXPECT_EQ(Rules::choice(AIProvider::freeModels, " open-a\n"), ModelChoice(AIProvider::freeModels, "open-a"));
    // Compares the text itself as well, so that the result does not rest on how ModelChoice
    // defines equality.
    EXPECT_EQ(Rules::choice(AIProvider::freeModels, " open-a\n").model, "open-a");
    const ModelPickerSnapshot state = snapshot(AIProvider::premiumModels, "prem-1");
    // The plan is the name of the picked provider. The count is that of the free groups, two here,
    // even though the pick is a premium model and just one of those is listed.
    EXPECT_EQ(Rules::openedEventProperties(state),
              (QVariantMap{{"plan", "premiumModels"}, {"group_count", 2}}));
}
