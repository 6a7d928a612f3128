#pragma once

#include "ChatGPTAuth/BrowserOpener.h"
#include "Core/SignIn/IdentityCredential.h"

#include <QCoroTask>
#include <QUrl>

#include <optional>

// Signing in with Apple through the backend's page "account/apple-sign-in",
// opened in the person's browser. The page runs Apple's authorization and
// sends the browser on to "tarnwick://apple-sign-in" with the state it was
// given and Apple's identity token. Main thread only.
namespace vosk::AppleWebSignIn {

using Credential = IdentityCredential;

// The "user" item of the page's answer; every key may be missing.
struct AppleUser {
    struct Name {
        std::optional<QString> firstName;
        std::optional<QString> lastName;
    };
    std::optional<Name> name;
    std::optional<QString> email;
};

// Opens the page and waits for its answer. None when the person cancelled at
// Apple or a newer browser sign-in replaced this one. Throws
// VoskAuthError::notConfigured (no backend address) before opening anything,
// VoskAuthError::invalidResponse for a failed or token-less answer, and
// BrowserSignInError::pageNotOpened.
QCoro::Task<std::optional<Credential>> signIn(duzudevi::BrowserOpener openBrowser = duzudevi::systemBrowserOpener());

// The page's address for this state, under the backend's base address; none
// when it cannot be formed.
std::optional<QUrl> pageURL(const QUrl& baseURL, const QString& state);

// Whether the link is the page's answer for this state.
bool isAnswer(const QUrl& link, const QString& state);

// Reads an answer: none for a cancellation at Apple. Throws
// VoskAuthError::invalidResponse.
std::optional<Credential> credential(const QUrl& callback);

} // namespace vosk::AppleWebSignIn
