#pragma once

#include <QString>

#include <optional>

namespace vosk {

// What the GitHub page shows, from the sign-in, the build and the page's own
// values alone.
struct GitHubIntegrationPageState {
    struct Inputs {
        // The signed-in account's login; none when signed out.
        std::optional<QString> login;
        bool isExpired = false;
        // Whether this build can sign in to GitHub at all.
        bool isConfigured = true;
        bool isSigningIn = false;
        std::optional<QString> signInError;

        bool operator==(const Inputs&) const = default;
    };

    QString title;
    QString status;
    std::optional<QString> message;
    // The message is the last sign-in's failure (shown in red).
    bool isMessageError = false;
    // The sign-in button: none while the sign-in is valid.
    std::optional<QString> signInTitle;
    bool isSignInEnabled = true;
    // Dimmed when the build cannot sign in.
    bool isSignInDimmed = false;
    bool showsSignOut = false;
    bool isSignOutEnabled = true;
    bool showsRepositories = false;

    bool operator==(const GitHubIntegrationPageState&) const = default;

    static GitHubIntegrationPageState of(const Inputs& inputs);
};

} // namespace vosk
