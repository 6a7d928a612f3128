#pragma once

#include "Git/GitHubCredentialsSource.h"

namespace duzudevi {

// The GitHub sign-in as the git layer and the GitHub client read it.
class GitHubCredentials final : public GitHubCredentialsSource {
public:
    std::optional<QString> token() const override;
    // Reported as GitHubAuth::postReauthentication: only a token that is
    // still the stored one raises the flags.
    void reportRejectedToken(const QString& token) override;
    std::optional<CommitIdentity> accountIdentity() const override;
    std::optional<QString> accountLogin() const override;
    // The configured client id, trimmed; none when it is blank.
    std::optional<QString> oauthClientID() const override;
};

namespace GitHubAuth {

// Makes the GitHub sign-in the one the git layer reads credentials from and
// where its operations wait for a sign-in. Called once at launch.
void install();

} // namespace GitHubAuth
} // namespace duzudevi
