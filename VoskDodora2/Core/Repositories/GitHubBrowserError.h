#pragma once

#include "Foundation/UserFacingError.h"

#include <QDateTime>

#include <optional>

namespace vosk::GitHubAPI {

// The failures of the repository browser's GitHub requests, each with the
// sentence the screens show.
class APIError : public duzudevi::UserFacingError {
public:
    enum class Kind { rateLimited, unexpectedStatus, signedOut, signInRejected, unreadableResponse };

    static APIError rateLimited(std::optional<QDateTime> resetsAt);
    static APIError unexpectedStatus(int status);
    static APIError signedOut();
    static APIError signInRejected();
    static APIError unreadableResponse();

    Kind kind() const { return m_kind; }
    // For unexpectedStatus: the HTTP status.
    std::optional<int> status() const { return m_status; }
    // For rateLimited: when the limit resets, when GitHub said.
    const std::optional<QDateTime>& resetsAt() const { return m_resetsAt; }

private:
    APIError(Kind kind, QString message, QString code);

    Kind m_kind;
    std::optional<int> m_status;
    std::optional<QDateTime> m_resetsAt;
};

} // namespace vosk::GitHubAPI
