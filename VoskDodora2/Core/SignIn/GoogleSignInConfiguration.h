#pragma once

#include <QString>

#include <optional>

// Which Google client the Google sign-in uses. The launch sets it up once
// from the build's configuration; without a client, Google sign-in reports
// that the backend is not configured.
namespace vosk::VoskAuth {

// The build's Google OAuth client id; none when it has none.
std::optional<QString> googleClientID();

// Takes the client id for the Google sign-in, or logs that there is none and
// leaves the sign-in unconfigured. Called by the launch before any window
// shows; calling it again reads the configuration again.
void configureGoogle();

// The client id configureGoogle took; none before it ran or without one.
std::optional<QString> configuredGoogleClientID();

// Whether a Google sign-in can start: the backend is reachable and the
// launch took a client id.
bool canSignInWithGoogle();

} // namespace vosk::VoskAuth
