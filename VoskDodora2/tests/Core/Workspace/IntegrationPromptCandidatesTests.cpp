/*
 * Checks which integrations are offered for their prompts. An integration passes if it is on, is
 * not among the ids switched off for the project and has at least one prompt. The table tries
 * these conditions on one integration at a time, and the later tests look at order, content and an
 * empty list.
 */
#include "Core/Workspace/IntegrationPromptCandidates.h"

#include <gtest/gtest.h>

#include <string>

using namespace vosk;

namespace {

const std::vector<IntegrationCatalogPrompt> onePrompt{{QStringLiteral("triage"), std::nullopt}};

// No value for the prompts means there is no catalog, which is not the same as a catalog with an
// empty list. Neither is offered.
PromptingIntegration integration(const char* id, bool isOn, std::optional<std::vector<IntegrationCatalogPrompt>> prompts)
{
    return {QString::fromUtf8(id), QStringLiteral("Name of ") + QString::fromUtf8(id), isOn, std::move(prompts)};
}

struct CandidateCase {
    const char* what;
    PromptingIntegration integration;
    bool offered;
};

class IntegrationPromptCandidateTest : public ::testing::TestWithParam<CandidateCase> {};

} // namespace

TEST_P(IntegrationPromptCandidateTest, OffersOnlyIntegrationsThatAreOnNotSwitchedOffAndHavePrompts)
{
    // The same set is used for every row, so it affects only the row whose integration carries
    // this id.
    const QSet<QString> offHere{QStringLiteral("switched-off-here")};
    const auto candidates = integrationPromptCandidates({GetParam().integration}, offHere);
    // Only the count is checked here; the next test compares the integrations themselves.
    EXPECT_EQ(candidates.size(), GetParam().offered ? 1u : 0u) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Integrations, IntegrationPromptCandidateTest,
    ::testing::Values(CandidateCase{"on, with a prompt", integration("linear", true, onePrompt), true},
                      CandidateCase{"switched off globally", integration("linear", false, onePrompt), false},
                      CandidateCase{"switched off for this project", integration("switched-off-here", true, onePrompt), false},
                      CandidateCase{"without a catalog", integration("linear", true, std::nullopt), false},
                      CandidateCase{"with an empty prompt list", integration("linear", true, std::vector<IntegrationCatalogPrompt>{}),
                                    false}));

TEST(IntegrationPromptCandidatesTest, KeepsTheListsOrderAndEveryPromptOfACandidate)
{
    const std::vector<IntegrationCatalogPrompt> prompts{{QStringLiteral("b"), QStringLiteral("Bee")},
                                                        {QStringLiteral("a"), std::nullopt}};
    // Neither the ids nor the prompts are in alphabetical order, so sorting either would show. The
    // middle entry is off, which leaves the first and the third.
    const std::vector<PromptingIntegration> listed{integration("zeta", true, prompts), integration("off", false, prompts),
                                                   integration("alpha", true, onePrompt)};

    const auto candidates = integrationPromptCandidates(listed, {});

    ASSERT_EQ(candidates.size(), 2u);
    // The whole value is compared, so a prompt dropped or moved on the way would fail here.
    EXPECT_EQ(candidates[0], listed[0]);
    EXPECT_EQ(candidates[1], listed[2]);
}

TEST(IntegrationPromptCandidatesTest, NothingListedOffersNothing)
{
    // An id switched off without a listed integration to match has no effect.
    EXPECT_TRUE(integrationPromptCandidates({}, {QStringLiteral("x")}).empty());
}
