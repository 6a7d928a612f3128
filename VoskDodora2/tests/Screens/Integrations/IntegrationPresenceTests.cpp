/*
 * Checks that a store has a presenter for as long as one IntegrationPresence built on it is alive,
 * whichever of two goes first. One test uses the fixture's question store and real asks, the other
 * an offer store of its own.
 */
#include "Screens/Integrations/IntegrationPresence.h"

#include "Screens/Integrations/IntegrationQuestionFixture.h"

#include "Core/Integrations/Offers/IntegrationOfferStore.h"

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
    // With no presence left, the question already carries a decline when it is looked at, while
    // the one asked under a living presence had no response.
    const auto unseen = ask(form("", R"({"type":"object"})"));
    ASSERT_TRUE(unseen->response);
    EXPECT_EQ(unseen->response->action, duzudevi::MCPElicitationResponse::Action::decline);
}

TEST(IntegrationPresenceOfOffers, OffersAreShownUntilTheLastPresenceGoesAndAPresenceMayOutliveItsStore)
{
    auto offers = std::make_unique<IntegrationOfferStore>(IntegrationOfferStore::Services::application());
    auto first = std::make_unique<IntegrationPresence>(*offers);
    auto second = std::make_unique<IntegrationPresence>(*offers);
    first.reset();
    EXPECT_TRUE(offers->hasPresenter()) << "the newer presence still shows offers";
    second.reset();
    EXPECT_FALSE(offers->hasPresenter());

    auto outliving = std::make_unique<IntegrationPresence>(*offers);
    EXPECT_TRUE(offers->hasPresenter());
    offers.reset();
    // The presence is destroyed after its store, so its destructor must cope with a store that is
    // gone. No expectation follows: getting through this line is the check.
    outliving.reset();
}

} // namespace
} // namespace vosk::integration_presence_tests
