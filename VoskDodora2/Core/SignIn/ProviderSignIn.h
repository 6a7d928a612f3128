#pragma once

#include "Core/Backend/VoskAuthSignIn.h"
#include "ChatGPTAuth/BrowserOpener.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The sign-in buttons' flows: an identity from Apple or Google, signed in
// through the person's browser, traded for a backend session, with the
// outcome recorded for analytics and the log. Main thread only.
namespace vosk::VoskAuth {

// Mail addresses that Apple relays for a person who hides their own.
inline const QString applePrivateRelayDomain = QStringLiteral("privaterelay.appleid.com");

// Why a sign-in failed, as analytics and the log name it.
namespace FailureReason {
inline const QString cancelled = QStringLiteral("cancelled");
inline const QString providerError = QStringLiteral("provider_error");
inline const QString forbidden = QStringLiteral("forbidden");
inline const QString serverError = QStringLiteral("server_error");
} // namespace FailureReason

// None when the person cancelled (or a newer sign-in replaced this one).
// Every failure is recorded, then thrown unchanged.
QCoro::Task<std::optional<SignIn>> signInWithApple(duzudevi::BrowserOpener openBrowser = duzudevi::systemBrowserOpener());

// As signInWithApple. Without a configured Google client it throws
// VoskAuthError::notConfigured at once, recording nothing.
QCoro::Task<std::optional<SignIn>> signInWithGoogle(duzudevi::BrowserOpener openBrowser = duzudevi::systemBrowserOpener());

// Records one failed sign-in of the method ("apple", "google").
void captureAuthenticationFailure(const QString& method, const QString& reason);

} // namespace vosk::VoskAuth
