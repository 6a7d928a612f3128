/*
 * Recognises a failure that a GitHub sign-in could cure by its type and kind, not its message.
 */
#include "Git/GitHubSignInWaiting.h"

#include "Git/GitError.h"

namespace duzudevi {

bool needsGitHubSignIn(const std::exception& failure)
{
    // The pointer form of the cast gives null for other exceptions instead of throwing.
    const auto* gitFailure = dynamic_cast<const GitError*>(&failure);
    return gitFailure != nullptr
        && (gitFailure->kind() == GitError::Kind::signInRequired
            || gitFailure->kind() == GitError::Kind::credentialsRejected);
}

} // namespace duzudevi
