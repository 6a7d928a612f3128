#pragma once

#include "Git/CommitIdentity.h"
#include "Git/GitHubCredentialsSource.h"
#include "Git/GitHubSignInWaiting.h"

#include <QString>

#include <memory>

// Who the system's commits are by, where the git layer reads the GitHub
// sign-in from, and where an operation that lacked it waits for one. Every
// function here may be called from any thread.
namespace duzudevi::GitManager {

// The GitHub sign-in the git layer reads tokens and the author from; null
// (the start value) means nobody can be signed in.
void useGitHubCredentials(std::shared_ptr<GitHubCredentialsSource> credentials);
std::shared_ptr<GitHubCredentialsSource> gitHubCredentials();

// Where an operation that failed for want of a GitHub sign-in waits for one;
// null (the start value) means sign-in cannot be asked for, so such a failure
// stands as it is.
void useGitHubSignInWaiting(std::shared_ptr<GitHubSignInWaiting> waiting);
std::shared_ptr<GitHubSignInWaiting> gitHubSignInWaiting();

// The person's GitHub token, or nothing while nobody is signed in.
std::optional<QString> gitHubToken();

// The author used while nobody is signed in to GitHub: "Tarnwick" and the
// no-reply address the build was configured with.
QString defaultAuthorName();
void setDefaultAuthorName(QString name);
QString defaultAuthorEmail();
void setDefaultAuthorEmail(QString email);

// The signed-in GitHub account's author name and no-reply address, otherwise
// the default author. Read when an operation starts, so a commit carries the
// account signed in at that moment.
CommitIdentity commitIdentity();

} // namespace duzudevi::GitManager
