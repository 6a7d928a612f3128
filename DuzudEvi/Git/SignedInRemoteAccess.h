#pragma once

#include "Git/GitHubCredentialsSource.h"
#include "Git/GitRemoteAccess.h"
#include "Git/GitRemoteLimits.h"

#include <memory>

namespace duzudevi {

// A network operation's access as it stands when the operation starts: the
// caller's limits with the GitHub sign-in and its token read then, so that a
// sign-in completing while the operation waits in the queue does not change
// its credentials. Copies share the sign-in, which lives while any copy does.
class SignedInRemoteAccess {
public:
    // Reads the sign-in GitManager uses, on the calling thread.
    explicit SignedInRemoteAccess(GitRemoteLimits limits);

    const GitRemoteAccess& access() const { return m_access; }

private:
    std::shared_ptr<GitHubCredentialsSource> m_credentials;
    GitRemoteAccess m_access;
};

} // namespace duzudevi
