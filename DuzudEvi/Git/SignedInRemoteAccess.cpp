#include "Git/SignedInRemoteAccess.h"

#include "Git/GitManagerIdentity.h"

namespace duzudevi {

SignedInRemoteAccess::SignedInRemoteAccess(GitRemoteLimits limits)
    : m_credentials(GitManager::gitHubCredentials())
{
    // The token comes from the same sign-in that hears of its rejection.
    m_access.token = m_credentials ? m_credentials->token() : std::nullopt;
    m_access.credentials = m_credentials.get();
    m_access.writableFolders = std::move(limits.writableFolders);
    m_access.cancellation = std::move(limits.cancellation);
}

} // namespace duzudevi
