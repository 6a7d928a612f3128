#pragma once

#include "GitHubAuth/GitHubAccount.h"

#include <QString>

#include <exception>
#include <optional>

// The person's GitHub sign-in: the stored token and account, the two flags
// that tell the screens a sign-in is wanted, and the notifications that
// announce changes. Completing a sign-in and signing out are in
// GitHubSignIn.h; operations waiting for a sign-in in SignInWaiters.h.
namespace duzudevi::GitHubAuth {

inline const QString keychainService = QStringLiteral("com.quastlerbine.quiverbox.github");
inline const QString tokenKeychainAccount = QStringLiteral("oauth_token");
inline const QString accountKeychainAccount = QStringLiteral("account");

inline const QString requiresReauthenticationKey = QStringLiteral("DuzudEvi.GitHubRequiresReauthentication");
inline const QString signInRequestedKey = QStringLiteral("DuzudEvi.GitHubSignInRequested");

inline const QString scope = QStringLiteral("repo workflow read:org");

// Whether this build can sign in: a client id and secret that are more than
// spaces and tabs, and a redirect address with a scheme. Any thread.
bool isConfigured();

// The stored access token; none while signed out. Any thread; a stored
// token is remembered, an absent one is looked up again on the next call.
std::optional<QString> token();
// The signed-in account; never present without a token. Any thread.
std::optional<GitHubAccount> account();

// The flags, read from the user defaults on each call.
bool requiresReauthentication();
bool signInRequested();

// GitHub refused this token. From any thread: on the main thread, unless the
// person has signed in again meanwhile or it was already reported, both flags
// are set and a change is announced. The token and account stay.
void postReauthentication(const QString& rejectedToken);

// Whether the failure means the person has to sign in to GitHub (again).
bool needsSignIn(const std::exception& failure);

// Main-thread steps, each queued to the main thread by the caller.
// After a sign-in or sign-out: both flags removed, then a change announced.
void clearSignInFlags();
// An operation started waiting: request flag set, change and request announced.
void markSignInRequested();
// The person dismissed the request: request flag removed, change announced.
void withdrawSignInRequest();

// Runs the step on the main thread, after what is already queued there.
void onMainThread(void (*step)());

// The caches, replaced only by a completed sign-in and by sign-out.
void rememberSignIn(const QString& token, const GitHubAccount& account);
void forgetSignIn();

} // namespace duzudevi::GitHubAuth
