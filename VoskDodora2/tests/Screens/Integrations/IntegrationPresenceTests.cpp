#include "Screens/Integrations/IntegrationPresence.h"

#include "Screens/Integrations/IntegrationQuestionFixture.h"

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_presence_tests {
namespace {

class IntegrationPresenceTest : public testing::IntegrationQuestionFixture { };

TEST_F(IntegrationPresenceTest, QuestionsAreShownUntilTheLastPresenceGoes)
{
    auto first = std::make_unique<IntegrationPresence>(*store);
    auto second = std::make_unique<IntegrationPresence>(*store);
    second.reset();
    EXPECT_TRUE(store->hasPresenter());
    const auto asking = ask(form("", R"({"type":"object"})"));
    EXPECT_FALSE(asking->response);
    first.reset();
    EXPECT_FALSE(store->hasPresenter());
    const auto unseen = ask(form("", R"({"type":"object"})"));
    ASSERT_TRUE(unseen->response);
    EXPECT_EQ(unseen->response->action, duzudevi::MCPElicitationResponse::Action::decline);
}

} // namespace
} // namespace vosk::integration_presence_tests
