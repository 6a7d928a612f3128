#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace duzudevi {
class JsonObjectReader;
}

namespace vosk {

// Signed links to the private previews of repositories: a one-time token
// from the backend opens the preview host's sign-in page, which then shows
// the page asked for. Tokens are used once and kept nowhere, logs included.
// Main thread.
struct PreviewSignIn {
    // What to open for an address: the page itself, and the sign-in link to
    // open before it when the page is a preview and a token could be had.
    struct BrowsingLinks {
        QUrl page;
        std::optional<QUrl> signIn;
        bool operator==(const BrowsingLinks&) const = default;
    };

    // The reply of the token request.
    QString token;

    static PreviewSignIn fromJson(const duzudevi::JsonObjectReader& reader);
    bool operator==(const PreviewSignIn&) const = default;

    // The signed link of a page of the repository's preview, or, when no
    // token can be had, the plain link of that page (the failure is logged,
    // never shown). Without a page the entry page opens: "/" for a container
    // (a "Dockerfile" in the repository's folder), else "index.html". Never
    // fails.
    static QCoro::Task<QUrl> openPreview(std::optional<QString> pagePath, QUrl previewLink,
                                         ScopedRepository repository);

    // The address to load for an address the agent asked the browser for:
    // the signed link of the same page when the address lies on the preview
    // host of one of the chat's repositories, else the address itself. Never
    // fails.
    static QCoro::Task<QUrl> signedURLForBrowsing(QUrl url, std::optional<QString> chatThreadID);
    // The same choice, with the plain page beside the signed link, so that a
    // browser can sign in apart from the page it keeps.
    static QCoro::Task<BrowsingLinks> linksForBrowsing(QUrl url, std::optional<QString> chatThreadID);

    // A new token for the backend project's preview, sent only while the
    // account is signed in. Throws the request's failures.
    static QCoro::Task<PreviewSignIn> requestToken(QString projectID, QString accountID);

    // The preview host's sign-in page for the token, going on to the page
    // ("next" is the page with one leading "/" and no trailing "/"); none
    // when no such link forms.
    static std::optional<QUrl> signInURL(const QUrl& previewLink, const QString& token, const QString& pagePath);

    // The plain link of the page on the preview, or the preview link itself
    // when the page does not resolve against it.
    static QUrl pageURL(const QUrl& previewLink, const QString& pagePath);
};

} // namespace vosk
