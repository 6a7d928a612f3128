#include "Errors/VidivError.h"
#include "Json/JsonDecodeError.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace duzudevi;

TEST(VidivError, EveryCaseHasItsDescriptionAndCode)
{
    struct Case {
        VidivError error;
        VidivError::Kind kind;
        QString description;
        QString code;
    };
    const std::vector<Case> cases = {
        {VidivError::serviceError("The service said no."), VidivError::Kind::serviceError, "The service said no.",
         "service_error"},
        {VidivError::serviceError(""), VidivError::Kind::serviceError, "", "service_error"},
        {VidivError::networkError("The host was not found."), VidivError::Kind::networkError,
         "Network error: The host was not found.", "network_error"},
        {VidivError::networkError(""), VidivError::Kind::networkError, "Network error: ", "network_error"},
        {VidivError::apiError(429, "Rate limit hit. Try again after some time.", "OpenAI"),
         VidivError::Kind::apiError, "OpenAI API error (status 429): Rate limit hit. Try again after some time.",
         "api_error"},
        {VidivError::apiError(-1, "%1 %2", "Pro%3vider"), VidivError::Kind::apiError,
         "Pro%3vider API error (status -1): %1 %2", "api_error"},
        {VidivError::decodingError("unexpected end"), VidivError::Kind::decodingError,
         "Failed to decode response: unexpected end", "decoding_error"},
        {VidivError::executionError("disk full"), VidivError::Kind::executionError,
         "Failed to execute tools: disk full", "execution_error"},
        {VidivError::requestPaused(ResumableChatPauseReason::manuallyPaused, "Paused by you."),
         VidivError::Kind::requestPaused, "Paused by you.", "request_paused_manuallyPaused"},
        {VidivError::configurationError(), VidivError::Kind::configurationError,
         "The coding agent is not configured. Check the selected AI provider and its API key in Accounts.",
         "configuration_error"},
        {VidivError::projectNotFound(), VidivError::Kind::projectNotFound,
         "Project directory not found. Was that project moved or deleted after it was opened?", "project_not_found"},
        {VidivError::invalidResponse(), VidivError::Kind::invalidResponse, "Invalid response.", "invalid_response"},
        {VidivError::noData(), VidivError::Kind::noData, "No data received from the AI provider.", "no_data"},
        {VidivError::maxRoundsExceeded(), VidivError::Kind::maxRoundsExceeded,
         "The agent exceeded the maximum number of tool rounds for one turn.", "max_rounds_exceeded"},
        {VidivError::serverOverloaded(), VidivError::Kind::serverOverloaded,
         "Server is overloaded. Please try again after some time.", "server_overloaded"},
        {VidivError::contextWindowExceeded(), VidivError::Kind::contextWindowExceeded,
         "This chat no longer fits in the model's context window, even compacted. Start a new chat to keep going.",
         "context_window_exceeded"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.error.kind(), test.kind) << test.code.toStdString();
        EXPECT_EQ(test.error.errorDescription(), test.description);
        EXPECT_EQ(test.error.telemetryCode(), test.code);
        EXPECT_EQ(QString::fromUtf8(test.error.what()), test.description);
    }
}

TEST(VidivError, PauseCodesNameTheReason)
{
    const std::vector<std::pair<ResumableChatPauseReason, QString>> reasons = {
        {ResumableChatPauseReason::backgroundTaskExpired, "request_paused_backgroundTaskExpired"},
        {ResumableChatPauseReason::backgroundTaskUnavailable, "request_paused_backgroundTaskUnavailable"},
        {ResumableChatPauseReason::manuallyPaused, "request_paused_manuallyPaused"},
        {ResumableChatPauseReason::networkRetriesExceeded, "request_paused_networkRetriesExceeded"},
        {ResumableChatPauseReason::requestCancelled, "request_paused_requestCancelled"},
        {ResumableChatPauseReason::failed, "request_paused_failed"},
    };
    for (const auto& [reason, code] : reasons) {
        const VidivError error = VidivError::requestPaused(reason, "Paused.");
        EXPECT_EQ(error.telemetryCode(), code);
        EXPECT_EQ(error.pauseReason(), reason);
    }
}

TEST(VidivError, KeepsItsPayloadAndUnderlyingDescriptions)
{
    const VidivError api = VidivError::apiError(503, "Try later.", "Anthropic");
    EXPECT_EQ(api.statusCode(), 503);
    EXPECT_EQ(api.providerName(), QStringLiteral("Anthropic"));
    EXPECT_EQ(api.detail(), QStringLiteral("Try later."));
    EXPECT_EQ(VidivError::noData().statusCode(), std::nullopt);
    EXPECT_EQ(VidivError::noData().pauseReason(), std::nullopt);

    // One of our errors contributes its sentence; any other exception its what().
    const JsonDecodeError decodeFailure(QStringLiteral("choices[0]"), QStringLiteral("expected an object, found null"));
    EXPECT_EQ(VidivError::decodingError(decodeFailure).errorDescription(),
              QStringLiteral("Failed to decode response: The data could not be read at \"choices[0]\": expected an "
                             "object, found null"));
    EXPECT_EQ(VidivError::executionError(std::runtime_error("Zoë's tool broke")).errorDescription(),
              QStringLiteral("Failed to execute tools: Zoë's tool broke"));
    EXPECT_EQ(VidivError::networkError(std::runtime_error("")).errorDescription(), QStringLiteral("Network error: "));
}

TEST(VidivError, IsCaughtAsAUserFacingError)
{
    try {
        throw VidivError::maxRoundsExceeded();
    } catch (const UserFacingError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("max_rounds_exceeded"));
        return;
    }
    FAIL() << "not caught";
}
