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
};

namespace GitHubAuth {

// Makes the GitHub sign-in the one the git layer reads credentials from and
// where its operations wait for a sign-in. Called once at launch.
void install();

} // namespace GitHubAuth
} // namespace duzudevi
