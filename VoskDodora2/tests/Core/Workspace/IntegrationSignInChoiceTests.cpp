/*
 * Checks which integration, if any, the workspace asks the person to sign in to. The choice
 * combines three inputs: the integrations in their stored order, the last known state by id, and
 * the ids switched off for the project. The first integration that is on, is not switched off and
 * has a state asking for a sign-in is chosen.
 */
#include "Core/Workspace/IntegrationSignInChoice.h"

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_sign_in_choice_tests {
namespace {

using WorkspaceIntegrationState = WorkspaceIntegration::State;

const WorkspaceIntegration linear{QStringLiteral("i-linear"), QStringLiteral("Linear"), true};
const WorkspaceIntegration notion{QStringLiteral("i-notion"), QStringLiteral("Notion"), true};
// The last field says whether the integration is on at all, apart from the project's own set of
// switched-off ids.
const WorkspaceIntegration stripeOff{QStringLiteral("i-stripe"), QStringLiteral("Stripe"), false};

struct ChoiceCase {
    // Used as the test's name, so it has to be unique and free of spaces.
    const char* name;
    QList<WorkspaceIntegration> integrations;
    QHash<QString, WorkspaceIntegrationState> states;
    QSet<QString> offIDs;
    // Empty when no integration should be chosen.
    std::optional<QString> chosenID;
};

class IntegrationSignIn : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(IntegrationSignIn, TakesTheFirstIntegrationOnInTheProjectThatAsksForASignIn)
{
    const ChoiceCase& row = GetParam();
    const std::optional<WorkspaceIntegration> chosen =
        IntegrationSignInChoice::integrationNeedingSignIn(row.integrations, row.states, row.offIDs);
    // The result is reduced to its id, with no choice mapped to an empty optional, so both
    // outcomes fit one comparison.
    EXPECT_EQ(chosen ? std::optional<QString>(chosen->id) : std::nullopt, row.chosenID);
}

// A refused key asks for a sign-in just as needsSignIn does, while an unreachable integration or
// one with no state yet does not. Between two that ask, the list decides and not the kind of
// state: Notion comes first, so its keyRefused wins over Linear's needsSignIn. An earlier one that
// is ready or switched off is passed over and the search goes on.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegrationSignIn,
    ::testing::Values(
        ChoiceCase{"none", {}, {}, {}, std::nullopt},
        ChoiceCase{"needsSignIn", {linear}, {{linear.id, WorkspaceIntegrationState::needsSignIn}}, {}, linear.id},
        ChoiceCase{"keyRefused", {linear}, {{linear.id, WorkspaceIntegrationState::keyRefused}}, {}, linear.id},
        ChoiceCase{"unreachable", {linear}, {{linear.id, WorkspaceIntegrationState::unreachable}}, {}, std::nullopt},
        ChoiceCase{"ready", {linear}, {{linear.id, WorkspaceIntegrationState::ready}}, {}, std::nullopt},
        ChoiceCase{"noStateYet", {linear}, {}, {}, std::nullopt},
        ChoiceCase{"switchedOffForTheProject", {linear}, {{linear.id, WorkspaceIntegrationState::needsSignIn}}, {linear.id}, std::nullopt},
        ChoiceCase{"turnedOff", {stripeOff}, {{stripeOff.id, WorkspaceIntegrationState::needsSignIn}}, {}, std::nullopt},
        ChoiceCase{"earlierInStoredOrder",
                   {notion, linear},
                   {{linear.id, WorkspaceIntegrationState::needsSignIn}, {notion.id, WorkspaceIntegrationState::keyRefused}},
                   {},
                   notion.id},
        ChoiceCase{"earlierOneSwitchedOff",
                   {notion, linear},
                   {{linear.id, WorkspaceIntegrationState::needsSignIn}, {notion.id, WorkspaceIntegrationState::needsSignIn}},
                   {notion.id},
                   linear.id},
        ChoiceCase{"earlierOneReady", {notion, linear}, {{notion.id, WorkspaceIntegrationState::ready}, {linear.id, WorkspaceIntegrationState::keyRefused}}, {},
                   linear.id}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vosk::integration_sign_in_choice_tests
