#pragma once

#include "GitHub/GitHubRepository.h"

#include <QString>

namespace duzudevi {

// What one github_pr or github_checks call works against: the GitHub
// repository behind one git remote of the chat's repository.
struct PullRequestTarget {
    GitHubRepository repository;
    // The git remote that points at it; "origin" unless the call names another.
    QString remote;
};

} // namespace duzudevi
