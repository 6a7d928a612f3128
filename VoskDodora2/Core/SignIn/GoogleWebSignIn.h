#pragma once

#include "ChatGPTAuth/BrowserOpener.h"
#include "Core/SignIn/IdentityCredential.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

// Signing in with Google in the person's browser: the authorization-code
// flow for installed applications with PKCE (S256), whose redirect comes back
// to a listener on this machine's loopback interface (Google's desktop
// clients take any port there). Client, secret and endpoints come from the
// backend configuration. Main thread only.
namespace vosk::GoogleWebSignIn {

using Credential = IdentityCredential;

inline const QString callbackPath = QStringLiteral("/oauth2callback");

// The claims read from the ID token's payload; the e-mail and name are for
// display only (the backend verifies the token itself), the nonce ties the
// token to this sign-in.
struct Claims {
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> nonce;
};

// One authorization request and the secrets it was made with.
struct Authorization {
    QString clientID;
    QString redirectURI;
    QString state;
    QString codeVerifier;
    QString nonce;
    QUrl url;
};

// Listens for the redirect, opens Google's page and waits; then exchanges the
// code for the ID token. None when the person declined at Google or a newer
// browser sign-in replaced this one. Throws VoskAuthError::notConfigured
// (no client id or endpoints) before opening anything,
// VoskAuthError::invalidResponse, BrowserSignInError::pageNotOpened, the
// listener's error when it cannot listen, and transport errors unchanged.
QCoro::Task<std::optional<Credential>> signIn(QString clientID,
                                              duzudevi::BrowserOpener openBrowser = duzudevi::systemBrowserOpener());

// 32 bytes of the system's secure random source in base64url without
// padding: 43 characters.
QString randomToken();

// A fresh authorization request for the endpoint; none when its address
// cannot be formed.
std::optional<Authorization> authorize(const QUrl& endpoint, const QString& clientID, const QString& redirectURI);

// Whether the link is the redirect address carrying this request's state.
bool isAnswer(const QUrl& link, const Authorization& authorization);

// The ID token for the code, from the configured token endpoint. Throws
// VoskAuthError::invalidResponse for a refusal or an answer without one.
QCoro::Task<QString> exchangeCode(QString code, QString clientID, QString redirectURI, QString codeVerifier);

// application/x-www-form-urlencoded, UTF-8, pairs in the order given.
QByteArray formBody(const QList<std::pair<QString, QString>>& pairs);

// "error: error_description" of an OAuth error body, as far as present.
QString errorDetail(const QByteArray& body);

// None when the token is not three pieces or its payload cannot be read.
std::optional<Claims> claims(const QString& identityToken);

} // namespace vosk::GoogleWebSignIn
