/*
 * Checks how failures are turned into the text a chat shows, through three entry points:
 * displayError() for an error of a running request, readinessError() for an endpoint that cannot
 * be used, and errorText() for an error that exists only as text. The first two are driven by
 * tables that compare both message and kind. The provider matters throughout: openAI errors keep
 * their own text, while those of the free and premium models are reduced to known sentences.
 */
#include "Core/ChatSession/AgentFailureTexts.h"

#include "Core/Backend/VoskAPIError.h"
#include "Foundation/HttpError.h"

#include <gtest/gtest.h>

using duzudevi::AIProvider;
using duzudevi::VidivError;
using vosk::VoskProxy;
namespace AgentFailureTexts = vosk::AgentFailureTexts;

namespace {

// These three sentences are spelled out here, so a change of their wording in the code under test
// fails the tests. The generic sentence is read from that code instead and may be reworded freely.
const QString busy = QStringLiteral("The AI service is busy. Please wait a moment and try again.");
const QString nothingToCompact = QStringLiteral("There is nothing to compact yet.");
const QString signIn = QStringLiteral("Sign in to your Tarnwick account in Accounts.");
const QString generic = AgentFailureTexts::genericSentence;

// Allowance texts that say which tier and model they were asked for.
AgentFailureTexts::AllowanceTexts allowanceTexts()
{
    // The free text receives the model ID, so the glm-5 passed by the test gives "Free allowance
    // of glm-5 spent." The premium text takes no argument.
    return {[](const QString& modelID) { return QStringLiteral("Free allowance of ") + modelID + QStringLiteral(" spent."); },
            [] { return QStringLiteral("Premium allowance spent."); }};
}

} // namespace

TEST(AgentFailureTextsTests, HostedChatsShowOnlyKnownSentencesAndOpenAIChatsShowEveryErrorAsItComes)
{
    // The provider's display name becomes the label that starts the error's own message, as OpenAI
    // does in "OpenAI API error (status 429): Slow down".
    const auto hostedApi = [](qint64 status, const QString& message, AIProvider provider) {
        return VidivError::apiError(status, message, duzudevi::displayName(provider));
    };
    struct Case {
        const char* name;
        VidivError error;
        AIProvider provider;
        QString shown;
        // Serves the rows that name no kind. A hosted API error comes out as a service error that
        // carries only the sentence, not as an API error with a status.
        VidivError::Kind kind = VidivError::Kind::serviceError;
    };
    // For hosted providers 429 gives the rate-limit sentence and 402 the provider's allowance
    // text, whatever message came along. For 500 and 503 the message decides: the busy sentence is
    // kept, a stack trace becomes the generic sentence. The comparison respects case. Blanks
    // around an agent sentence are trimmed, but the sign-in sentence with one trailing space no
    // longer matches and ends as the generic one.
    const std::vector<Case> cases{
        {"OpenAI 429 keeps its own description", VidivError::apiError(429, QStringLiteral("Slow down"), QStringLiteral("OpenAI")),
         AIProvider::openAI, QStringLiteral("OpenAI API error (status 429): Slow down"), VidivError::Kind::apiError},
        {"OpenAI raw service error", VidivError::serviceError(QStringLiteral("upstream exploded")), AIProvider::openAI,
         QStringLiteral("upstream exploded")},
        {"OpenAI decoding error", VidivError::decodingError(QStringLiteral("bad byte")), AIProvider::openAI,
         QStringLiteral("Failed to decode response: bad byte"), VidivError::Kind::decodingError},
        {"hosted 429", hostedApi(429, QStringLiteral("quota"), AIProvider::premiumModels), AIProvider::premiumModels,
         AgentFailureTexts::rateLimitSentence},
        {"hosted 500 with a known sentence", hostedApi(500, busy, AIProvider::freeModels), AIProvider::freeModels, busy},
        {"hosted 500 with an unknown message", hostedApi(500, QStringLiteral("stack trace at 0x1"), AIProvider::freeModels),
         AIProvider::freeModels, generic},
        {"hosted 503 with the sign-in sentence", hostedApi(503, signIn, AIProvider::freeModels), AIProvider::freeModels, signIn},
        {"free 402", hostedApi(402, QStringLiteral("Payment required"), AIProvider::freeModels), AIProvider::freeModels,
         QStringLiteral("Free allowance of glm-5 spent.")},
        {"premium 402", hostedApi(402, QStringLiteral("Payment required"), AIProvider::premiumModels),
         AIProvider::premiumModels, QStringLiteral("Premium allowance spent.")},
        {"agent sentence trimmed", VidivError::serviceError(QStringLiteral("  ") + nothingToCompact + QStringLiteral("\n")),
         AIProvider::freeModels, nothingToCompact},
        {"known sentence in other case", VidivError::serviceError(busy.toUpper()), AIProvider::freeModels, generic},
        {"sign-in sentence", VidivError::serviceError(signIn), AIProvider::premiumModels, signIn},
        {"sign-in sentence with spaces", VidivError::serviceError(signIn + QStringLiteral(" ")), AIProvider::premiumModels,
         generic},
        {"raw service error", VidivError::serviceError(QStringLiteral("upstream exploded")), AIProvider::freeModels, generic},
        {"decoding", VidivError::decodingError(QStringLiteral("bad byte")), AIProvider::freeModels, generic},
        {"invalid response", VidivError::invalidResponse(), AIProvider::premiumModels, generic},
        {"no data", VidivError::noData(), AIProvider::freeModels, generic},
        {"max rounds", VidivError::maxRoundsExceeded(), AIProvider::freeModels,
         QStringLiteral("The agent exceeded the maximum number of tool rounds for one turn."),
         VidivError::Kind::maxRoundsExceeded},
        {"overloaded", VidivError::serverOverloaded(), AIProvider::premiumModels,
         QStringLiteral("Server is overloaded. Please try again after some time."), VidivError::Kind::serverOverloaded},
        {"context window", VidivError::contextWindowExceeded(), AIProvider::freeModels,
         VidivError::contextWindowExceeded().message(), VidivError::Kind::contextWindowExceeded},
        {"network", VidivError::networkError(QStringLiteral("offline")), AIProvider::freeModels,
         QStringLiteral("Network error: offline"), VidivError::Kind::networkError},
        {"paused", VidivError::requestPaused(duzudevi::ResumableChatPauseReason::manuallyPaused, QStringLiteral("Paused.")),
         AIProvider::freeModels, QStringLiteral("Paused."), VidivError::Kind::requestPaused},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const VidivError shown =
            AgentFailureTexts::displayError(testCase.error, testCase.provider, QStringLiteral("glm-5"), allowanceTexts());
        EXPECT_EQ(shown.message(), testCase.shown);
        // Max-rounds, overloaded, context-window, network and paused errors pass with kind and
        // text intact, even for hosted providers. Decoding, invalid-response and no-data errors
        // are reduced to a service error there.
        EXPECT_EQ(shown.kind(), testCase.kind);
        // The openAI rows are left out because their text may carry the status, as in "(status
        // 429)".
        if (testCase.provider != AIProvider::openAI) {
            EXPECT_FALSE(shown.message().contains(QStringLiteral("status"))) << "a hosted failure never shows the status";
            EXPECT_FALSE(shown.statusCode().has_value());
        }
    }
}

TEST(AgentFailureTextsTests, UnreadyEndpointsAndRawApiTextsBecomePlainSentences)
{
    using State = VoskProxy::Readiness::State;
    // Takes the error by its concrete type, so make_exception_ptr stores an HttpError or a
    // VoskAPIError as itself and whoever rethrows it can tell the two apart.
    const auto unreachable = [](auto error) {
        return VoskProxy::Readiness{State::unreachable, std::make_exception_ptr(error)};
    };
    // A ready endpoint yields an empty optional, not an error with an empty message. The table
    // below covers the states that do refuse.
    EXPECT_FALSE(AgentFailureTexts::readinessError({State::ready, nullptr}));

    struct Case {
        const char* name;
        VoskProxy::Readiness readiness;
        QString shown;
        VidivError::Kind kind = VidivError::Kind::serviceError;
    };
    // Of the HttpError rows, only the temporary network failure keeps its own text and the network
    // kind. An unknown host and a total timeout share one fixed sentence as service errors. An
    // exception of another type, or a null exception pointer, ends in the generic sentence.
    const std::vector<Case> cases{
        {"signed out", {State::signedOut, nullptr}, signIn},
        {"offline",
         unreachable(duzudevi::HttpError::transport(QNetworkReply::TemporaryNetworkFailureError, QStringLiteral("Network unreachable"))),
         QStringLiteral("Network error: Network unreachable"), VidivError::Kind::networkError},
        {"other URL-loading failure",
         unreachable(duzudevi::HttpError::transport(QNetworkReply::HostNotFoundError, QStringLiteral("Host not found"))),
         AgentFailureTexts::networkSentence},
        {"timed out", unreachable(duzudevi::HttpError::ofKind(duzudevi::HttpError::Kind::totalTimeout)),
         AgentFailureTexts::networkSentence},
        {"no URL-loading failure", unreachable(vosk::VoskAPIError::invalidResponse()), generic},
        {"no error at all", {State::unreachable, nullptr}, generic},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::optional<VidivError> refusal = AgentFailureTexts::readinessError(testCase.readiness);
        // Leaves the test when there is no refusal, since the lines below dereference it.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message(), testCase.shown);
        EXPECT_EQ(refusal->kind(), testCase.kind);
    }

    // With plain text there is no provider or kind to go by, so the opening words decide. Status
    // 402 gets the generic sentence here too, not an allowance text.
    EXPECT_EQ(AgentFailureTexts::errorText(QStringLiteral("Free Models API error (status 500): boom")), generic);
    EXPECT_EQ(AgentFailureTexts::errorText(QStringLiteral("Premium Models API error (status 402): pay")), generic);
    // The prefix is matched with its case: a small f at the start is enough for the text to be
    // returned unchanged.
    EXPECT_EQ(AgentFailureTexts::errorText(QStringLiteral("free models API error (status 500): boom")),
              QStringLiteral("free models API error (status 500): boom"));
    EXPECT_EQ(AgentFailureTexts::errorText(QStringLiteral("OpenAI API error (status 500): boom")),
              QStringLiteral("OpenAI API error (status 500): boom"));
}
