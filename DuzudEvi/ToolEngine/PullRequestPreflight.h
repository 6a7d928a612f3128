#pragma once

#include "Foundation/CancellationToken.h"
#include "Git/GitStatus.h"
#include "GitHub/GitHubRepository.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace duzudevi {

// The questions every github_pr action settles the same way, answered by the
// tool's preflight and handed to the actions that need them.
struct PullRequestPreflight {
    // One pull request by number as GitHub's JSON object (an empty object for
    // an unreadable answer); throws the preflight's refusals, such as a number
    // that names an issue.
    std::function<QCoro::Task<Json>(qint64 number, GitHubRepository repository, CancellationToken cancellation)>
        fetchPullRequest;
    // The checked-out branch's name and the repository's status; throws the
    // refusals for a branch without commits and a detached HEAD.
    std::function<QCoro::Task<std::pair<QString, GitStatus>>(QString repository)> currentBranch;
    // The name under which the local branch lives on GitHub, from its
    // upstream on the target's remote.
    std::function<QString(const QString& branch, const std::optional<QString>& upstream, const QString& remote)>
        headBranchName;
    // One word for a pull request's state: "merged", "closed", "open (draft)"
    // or "open".
    std::function<QString(const Json& pullRequest)> pullRequestStateText;
};

} // namespace duzudevi
