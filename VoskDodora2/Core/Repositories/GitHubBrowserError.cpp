/*
 * Builds every failure of the repository browser's GitHub requests through a named factory, so
 * that kind, shown sentence and code string are chosen together; the constructor is private. The
 * factories for a rate limit and an unexpected status fill in the one detail their kind carries
 * after construction.
 */
#include "Core/Repositories/GitHubBrowserError.h"

#include "GitHub/GitHubRepository.h"

#include <QLocale>

namespace vosk::GitHubAPI {

APIError::APIError(Kind kind, QString message, QString code)
    : UserFacingError(std::move(message), std::move(code))
    , m_kind(kind)
{
}

APIError APIError::rateLimited(std::optional<QDateTime> resetsAt)
{
    // A known reset time is converted to local time and shown as a time of day without its date,
    // in the default locale's short format: 14:05 local reads "until 14:05." under a 24-hour
    // clock.
    const QString message =
        resetsAt ? QStringLiteral("GitHub's rate limit is used up until ") +
                       QLocale().toString(resetsAt->toLocalTime().time(), QLocale::ShortFormat) + u'.'
                 : QStringLiteral("GitHub's rate limit is used up. Try again in a few minutes.");
    APIError error(Kind::rateLimited, message, QStringLiteral("github_rate_limited"));
    // Moved only here because the sentence above still reads it.
    error.m_resetsAt = std::move(resetsAt);
    return error;
}

APIError APIError::unexpectedStatus(int status)
{
    APIError error(Kind::unexpectedStatus,
                   QStringLiteral("GitHub answered with an error (%1). Try again.").arg(status),
                   QStringLiteral("github_unexpected_status"));
    error.m_status = status;
    return error;
}

APIError APIError::signedOut()
{
    return {Kind::signedOut, QStringLiteral("Sign in with GitHub to see your repositories."),
            QStringLiteral("github_signed_out")};
}

APIError APIError::signInRejected()
{
    return {Kind::signInRejected,
            QStringLiteral("GitHub no longer accepts this sign-in. It may have been revoked on ") +
                duzudevi::GitHubRepository::webHost() + u'.',
            QStringLiteral("github_sign_in_rejected")};
}

APIError APIError::unreadableResponse()
{
    return {Kind::unreadableResponse, QStringLiteral("GitHub sent a response that could not be read."),
            QStringLiteral("github_unreadable_response")};
}

} // namespace vosk::GitHubAPI
