#pragma once

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace duzudevi {

// Runs the operation; when it fails because GitHub sign-in is missing or was
// rejected (a git credential, or a GitHub API answer 401 or no token to send)
// and this build can ask for one, asks the person to sign in, waits,
// and after a sign-in runs the operation once more, taking whatever that
// gives. A request the person closed or let time out fails with
// SignInNotGiven; a wait cancelled through the token fails with the first
// failure. Any other failure is thrown at once. The sign-in count is read
// before the first attempt, so a sign-in completing meanwhile is not missed.
QCoro::Task<QString> withGitHubSignIn(std::function<QCoro::Task<QString>()> operation,
                                      CancellationToken cancellation);

} // namespace duzudevi
