#pragma once

#include <QString>

namespace duzudevi::GitHubRepository {

// The host of GitHub's website, in the addresses of repositories on GitHub.
QString webHost();

// Whether the address is HTTPS on GitHub's web host (scheme and host compared
// without regard to case; a subdomain is another host). Anything that does
// not parse is false. The git layer offers the GitHub token only to these.
bool isGitHubHTTPS(const QString& address);

} // namespace duzudevi::GitHubRepository
