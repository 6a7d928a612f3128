/*
 * Checks how a chat waits for the hosted endpoints before its turn and what it reports when they
 * are not there. The wait ends in one of two callbacks, which the fixture counts, while the turn
 * error and the "chat_failed" events show whether the person and the analytics heard of a failure.
 * One test skips the wait and hands a failed readiness straight to the reporting step.
 */
#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/SignedInHostedModels.h"

#include "Core/Backend/VoskAPIError.h"

namespace vosk::testing {
namespace {

// The wait of a hosted-model chat's turn for the hosted endpoints.
class ChatHostedEndpointTests : public ChatTurnFixture {
protected:
    // Counters instead of flags, so that a callback that runs twice, or both running, fails a
    // test.
    struct Calls {
        int notReady = 0;
        int ready = 0;
    };
    // The callbacks hold a reference to the counters, which must therefore live until one has run.
    // The tests that call this wait for that before they return.
    void await(Calls& calls)
    {
        model->awaitHostedEndpoint([&calls] { ++calls.notReady; }, [&calls] { ++calls.ready; });
    }
    bool waitForEither(const Calls& calls)
    {
        return testsupport::waitUntil([&] { return calls.notReady + calls.ready > 0; });
    }
    QList<RecordingAnalyticsClient::Event> failures() { return analytics.client().events(QStringLiteral("chat_failed")); }
};

TEST_F(ChatHostedEndpointTests, ASignedOutAccountShowsTheSignInSentenceAndReportsIt)
{
    Calls calls;
    await(calls);
    ASSERT_TRUE(waitForEither(calls));

    EXPECT_EQ(calls.notReady, 1);
    EXPECT_EQ(calls.ready, 0);
    ASSERT_TRUE(model->turnError());
    EXPECT_EQ(model->turnError()->message(), QStringLiteral("Sign in to your Tarnwick account in Accounts."));
    const auto failed = failures();
    ASSERT_EQ(failed.size(), 1);
    const auto& properties = failed[0].properties;
    EXPECT_EQ(properties.value(QStringLiteral("error_type")), QStringLiteral("provider_not_ready"));
    EXPECT_EQ(properties.value(QStringLiteral("error_message")), model->turnError()->message());
    EXPECT_EQ(properties.value(QStringLiteral("provider")), QStringLiteral("premiumModels"));
    EXPECT_EQ(properties.value(QStringLiteral("model")), QStringLiteral("hosted-messages"));
    EXPECT_EQ(properties.value(QStringLiteral("not_ready_reason")), QStringLiteral("signed_out"));
    // Signed out is a complete reason, so the detail key is left out instead of being sent empty.
    EXPECT_FALSE(properties.contains(QStringLiteral("not_ready_detail")));
    EXPECT_EQ(properties.value(QStringLiteral("project_id")), *chat->projectID());
}

TEST_F(ChatHostedEndpointTests, AnUnreachableBackendIsReportedWithItsDetailCutTo500Characters)
{
    const QString longDetail(700, QLatin1Char('d'));
    // Both texts are longer than the limit of 500, 700 characters here and 600 in the error below,
    // so each has to be cut on its own.
    const VoskProxy::Readiness unreachable{VoskProxy::Readiness::State::unreachable,
                                           std::make_exception_ptr(VoskAPIError::http(503, longDetail))};
    // Nothing is awaited in this call, so the results can be checked right after it.
    model->showProviderNotReady(duzudevi::VidivError::serviceError(QString(600, QLatin1Char('e'))), unreachable);

    ASSERT_TRUE(model->turnError());
    const auto failed = failures();
    ASSERT_EQ(failed.size(), 1);
    const auto& properties = failed[0].properties;
    EXPECT_EQ(properties.value(QStringLiteral("not_ready_reason")), QStringLiteral("unreachable"));
    EXPECT_EQ(properties.value(QStringLiteral("error_message")).toString(), QString(500, QLatin1Char('e')));
    const QString detail = properties.value(QStringLiteral("not_ready_detail")).toString();
    EXPECT_EQ(detail.size(), 500);
    EXPECT_TRUE(detail.contains(QStringLiteral("503"))) << detail.toStdString();
}

TEST_F(ChatHostedEndpointTests, ReadyEndpointsGoAheadWithoutAFailure)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    Calls calls;
    await(calls);
    // Neither callback may run inside the call itself, even when the account is signed in.
    EXPECT_EQ(calls.ready + calls.notReady, 0) << "the configuration is still on its way";
    ASSERT_TRUE(waitForEither(calls));

    EXPECT_EQ(calls.ready, 1);
    EXPECT_EQ(calls.notReady, 0);
    EXPECT_FALSE(model->turnError());
    EXPECT_TRUE(failures().isEmpty());
    EXPECT_EQ(signedIn.configurationFetches(), 1);
    const auto endpoint = duzudevi::AIProviderSettings::premiumModelsEndpoint();
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->baseURL, server.baseURL());
}

TEST_F(ChatHostedEndpointTests, ATurnThatStartedDuringTheWaitKeepsTheChatAndTheWaitGivesUp)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    scriptText(QStringLiteral("Planted."));
    Calls calls;
    await(calls);
    // The account is signed in, so the endpoints alone would lead to the ready callback. The turn
    // started here is what turns the outcome into not ready, and a caller cannot take that
    // callback to mean that an error was shown.
    startTurn(QStringLiteral("Plant roses"));
    ASSERT_TRUE(waitForEither(calls));

    EXPECT_EQ(calls.notReady, 1);
    EXPECT_EQ(calls.ready, 0);
    EXPECT_FALSE(model->turnError()) << "nothing failed";
    EXPECT_TRUE(failures().isEmpty());
    // Lets the started turn end before the signed-in account it uses goes out of scope.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));
}

} // namespace
} // namespace vosk::testing
