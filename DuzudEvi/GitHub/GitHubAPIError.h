#pragma once

#include "Foundation/HttpResponse.h"
#include "Foundation/UserFacingError.h"

#include <QSet>
#include <QString>

#include <exception>
#include <optional>

namespace duzudevi {

// The failure of a call to GitHub's API. Its message (description()) is a
// sentence for the agent's model: what went wrong in GitHub's terms and what
// to do next. It never holds the token.
class GitHubAPIError : public UserFacingError {
public:
    // An answer with a status outside 200 to 299. `what` names what was
    // asked for; `organization` is named in organisation policy failures.
    static GitHubAPIError fromResponse(const HttpResponse& response, const QString& what,
                                       const std::optional<QString>& organization);
    // No answer arrived: an HttpError, a CancelledError or anything else.
    static GitHubAPIError fromTransport(const std::exception& error, const QString& what);

    // Before any request: nobody is signed in (isSignedOut is true).
    static GitHubAPIError notSignedIn();
    // The base address and path do not form an address.
    static GitHubAPIError addressNotFormed(const QString& what);
    // A GraphQL answer that carries errors: status 200, their joined messages.
    static GitHubAPIError graphQLErrors(const QString& joinedMessages, const QString& what);

    // The HTTP status of GitHub's answer; none when there was no answer.
    std::optional<int> status() const { return m_status; }
    // GitHub's own words ("message" and the "errors" texts, joined with "; ").
    const QString& githubMessage() const { return m_githubMessage; }
    const QString& description() const { return message(); }
    // The scopes the token has, from "X-OAuth-Scopes"; none without the field.
    const std::optional<QSet<QString>>& grantedScopes() const { return m_grantedScopes; }
    void setGrantedScopes(std::optional<QSet<QString>> scopes) { m_grantedScopes = std::move(scopes); }
    bool isSignedOut() const { return m_isSignedOut; }
    void setSignedOut(bool signedOut) { m_isSignedOut = signedOut; }

private:
    GitHubAPIError(std::optional<int> status, QString githubMessage, const QString& description);

    std::optional<int> m_status;
    QString m_githubMessage;
    std::optional<QSet<QString>> m_grantedScopes;
    bool m_isSignedOut = false;
};

} // namespace duzudevi
