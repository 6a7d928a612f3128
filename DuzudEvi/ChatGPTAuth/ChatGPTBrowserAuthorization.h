#pragma once

#include <QString>
#include <QUrl>

namespace duzudevi::ChatGPTAuth {

// One browser sign-in attempt, held by its caller between starting and
// completing it. Nothing of it is stored.
struct BrowserAuthorization {
    QUrl url;            // the authorize URL to open in the browser
    QString redirectURI; // sent in the URL and again in the code exchange
    QString state;       // 43 random URL-safe characters; the callback must return it
    QString codeVerifier; // the PKCE verifier, 86 random URL-safe characters

    bool operator==(const BrowserAuthorization&) const = default;
};

} // namespace duzudevi::ChatGPTAuth
