#pragma once

#include "GitHubAuth/GitHubAuthConfiguration.h"

namespace testsupport {

// Makes a configuration the GitHub sign-in's while it lives, then restores
// the one that was there before.
class ScopedGitHubAuthConfiguration {
public:
    explicit ScopedGitHubAuthConfiguration(const duzudevi::GitHubAuthConfiguration& configuration)
        : m_previous(duzudevi::GitHubAuth::configuration())
    {
        duzudevi::GitHubAuth::setConfiguration(configuration);
    }
    ~ScopedGitHubAuthConfiguration() { duzudevi::GitHubAuth::setConfiguration(m_previous); }
    ScopedGitHubAuthConfiguration(const ScopedGitHubAuthConfiguration&) = delete;
    ScopedGitHubAuthConfiguration& operator=(const ScopedGitHubAuthConfiguration&) = delete;

private:
    duzudevi::GitHubAuthConfiguration m_previous;
};

} // namespace testsupport
