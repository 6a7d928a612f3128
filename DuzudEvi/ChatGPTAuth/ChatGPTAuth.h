#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// ChatGPT sign-in, tokens and credentials live in the namespace
// duzudevi::ChatGPTAuth, spread over these headers:
//   ChatGPTAuthConfiguration.h  addresses, client id, originator
//   ChatGPTAuthError.h          AuthError
//   ChatGPTClaims.h             claims of the tokens
//   ChatGPTTokenStore.h         stored tokens, sign-out, credentials, refresh
//   ChatGPTTokenEndpoint.h      requests to the token endpoint
//   ChatGPTBrowserSignIn.h      sign-in in the browser (PKCE)
//   ChatGPTDeviceSignIn.h       sign-in with a device code
namespace duzudevi::ChatGPTAuth {

inline const QString callbackPath = QStringLiteral("/auth/callback");

// The ports the browser sign-in listens on, tried in order.
QList<quint16> loopbackPorts();

QString clientID();
// Whether this build has the client id a sign-in needs.
bool canSignIn();
QUrl issuer();
// The issuer with one path component appended: "oauth/token" gives
// "<issuer>/oauth/token".
QUrl issuerURL(const QString& pathComponent);
// The ChatGPT backend's base URL: the ChatGPT origin and "/backend-api/codex".
QString codexBaseURL();
// The ChatGPT web app's account security settings page.
QUrl securitySettingsURL();

QString originator();
void setOriginator(const QString& originator);

// "<originator>/<app version> (Linux <x.y.z>)", built anew on each call.
QString userAgent();

// "openAI.chatgpt." and the first 6 bytes of the SHA-256 of the account id
// in lower-case hexadecimal, so all requests of one account share a scope.
QString contextScope(const QString& accountID);

// Announces "DuzudEvi.ChatGPTAuthDidChange" on the main thread without
// waiting: after a sign-in completes and after sign-out, never after a refresh.
void notifyChange();

} // namespace duzudevi::ChatGPTAuth
