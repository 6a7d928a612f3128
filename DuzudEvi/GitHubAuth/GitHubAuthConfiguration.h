#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace duzudevi {

// The GitHub sign-in's OAuth app, addresses and time limits, with the
// production values as defaults. The client id and secret come from the
// build settings TARNWICK_GITHUB_CLIENT_ID and TARNWICK_GITHUB_CLIENT_SECRET;
// a build without them cannot sign in. Tests point the address at a fake
// GitHub and shorten the limits.
struct GitHubAuthConfiguration {
    std::optional<QString> clientID;
    std::optional<QString> clientSecret;
    // Where GitHub sends the browser back after the person decided.
    std::optional<QUrl> redirectURI = QUrl(QStringLiteral("tarnwick://github-oauth"));
    // GitHub's website (authorization page and token exchange): no path.
    // The signed-in user is read from the GitHub client's API address.
    QUrl webBaseAddress = QUrl(QStringLiteral("https://github.com"));
    // How long the token exchange and the account read may each take.
    std::chrono::milliseconds requestTimeout{60'000};
    // How long an operation waits for the person to sign in.
    std::chrono::milliseconds signInWaitLimit{600'000};
};

namespace GitHubAuth {

// The client id and secret this build was configured with; none when empty.
std::optional<QString> buildClientID();
std::optional<QString> buildClientSecret();

// A copy of the process-wide configuration; safe from any thread.
GitHubAuthConfiguration configuration();
void setConfiguration(const GitHubAuthConfiguration& configuration);

} // namespace GitHubAuth
} // namespace duzudevi
