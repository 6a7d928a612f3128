#pragma once

#include "ChatGPTAuth/ChatGPTAccount.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

namespace vosk {
class WebSignInSheet;
}

// The entry of the ChatGPT sign-in in the browser: the loopback listener,
// the page in a WebSignInSheet, the redirect, the code exchange; and how its
// outcome is reported to analytics. Main thread.
namespace vosk::ChatGPTSignIn {

// How the person signed in, as analytics names it.
enum class Method { browser, deviceCode };
QString methodText(Method method);

using Clock = std::chrono::steady_clock;

// Signs in with the page shown in the sheet, once the keyring is unlocked
// for the sign-in's save (one prompt while it is locked). Throws AuthError
// naming the keyring when it stays locked, and the listener's ServerError,
// before anything is shown; SignInPageError when the page could
// not be opened, CancelledError when the person gave up in the waiting
// window (or the token was cancelled), else what completing the
// authorization throws. The sheet is closed before this returns or throws.
QCoro::Task<duzudevi::ChatGPTAccount> start(WebSignInSheet* sheet, duzudevi::CancellationToken cancellation = {});

// Whether the failure is the person's own cancel, for which no error is shown.
bool isCancellation(const std::exception& error);

// The failure's reason for analytics: "cancelled", "state_mismatch",
// "code_expired", "auth_failed", "no_free_port", "network" or "other".
QString failureReason(const std::exception& error);

// "chatgpt_sign_in_succeeded"; the plan only when there is one.
void trackSuccess(const std::optional<QString>& plan, Method method, const QString& entryPoint,
                  Clock::time_point startedAt);

// "chatgpt_sign_in_failed", with a warning in the log unless the person
// cancelled or the code ran out.
void trackFailure(const std::exception& error, Method method, const QString& entryPoint, Clock::time_point startedAt);

} // namespace vosk::ChatGPTSignIn
