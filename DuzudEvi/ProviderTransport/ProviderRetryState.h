#pragma once

#include <QString>
#include <optional>

namespace duzudevi {

// What the HTTP result rules remember between a loop's requests: the retry
// budgets, the credential refresh, and facts taken from earlier answers.
struct ProviderRetryState {
    int rateLimitRetryCount = 0;
    // Cleared only by a successful answer, so the server statuses get three
    // retries between two successes.
    int serverRetryCount = 0;
    int networkRetryCount = 0;
    // A credential refresh was made since the last successful answer.
    bool didRefreshCredentialsThisRound = false;
    // The provider request id of the last answer that carried one.
    std::optional<QString> latestProviderRequestID;
    // The ChatGPT backend's turn state, sent back on later rounds.
    std::optional<QString> codexTurnState;

    // A new agent request starts with fresh rate-limit and network budgets.
    void startNewRequest()
    {
        rateLimitRetryCount = 0;
        networkRetryCount = 0;
        didRefreshCredentialsThisRound = false;
    }
};

} // namespace duzudevi
