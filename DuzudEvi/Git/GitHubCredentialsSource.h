#pragma once

#include "Git/CommitIdentity.h"

#include <QString>

#include <optional>

namespace duzudevi {

// What the git layer needs of the GitHub sign-in: the token it offers GitHub
// over HTTPS, whom to tell when GitHub refused it, and the signed-in account
// as a commit author.
class GitHubCredentialsSource {
public:
    virtual ~GitHubCredentialsSource() = default;

    // The person's GitHub token; nothing while not signed in. Read before a
    // network operation is queued, never inside it.
    virtual std::optional<QString> token() const = 0;

    // GitHub refused this token during a git network operation. Called on
    // the repository's queue; must return at once (the sign-in state changes
    // on the main thread).
    virtual void reportRejectedToken(const QString& token) = 0;

    // The signed-in account's author name (its display name, else its login)
    // and GitHub no-reply address; nothing while not signed in.
    virtual std::optional<CommitIdentity> accountIdentity() const = 0;

    // The signed-in account's login, named in GitHub's refusals; nothing
    // while not signed in.
    virtual std::optional<QString> accountLogin() const { return std::nullopt; }
    // The OAuth client id of the app, where the person asks an organisation
    // to approve it; nothing when the build has none.
    virtual std::optional<QString> oauthClientID() const { return std::nullopt; }
};

} // namespace duzudevi
