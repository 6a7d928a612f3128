#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

namespace duzudevi {

// Where GitHub's API is and how long a call to it may take, with the
// production values as defaults. Tests point the base address at a fake
// server over TLS.
struct GitHubAPIConfiguration {
    // GitHub's REST base address: https and a host (a port only in tests),
    // no path. Its host is the only one the token is sent to.
    QUrl restBaseAddress = QUrl(QStringLiteral("https://api.github.com"));
    // Named in the sentence about GitHub's server problems.
    QString statusPageAddress = QStringLiteral("https://www.githubstatus.com");

    // The longest silence while a request waits for its answer.
    std::chrono::milliseconds requestTimeout{60'000};
    // The longest a whole call may take, redirects included.
    std::chrono::milliseconds resourceTimeout{120'000};
};

namespace GitHubAPI {

// A copy of the process-wide configuration; safe from any thread.
GitHubAPIConfiguration configuration();
void setConfiguration(const GitHubAPIConfiguration& configuration);

// The host of the base address, lower-cased.
QString apiHost();

} // namespace GitHubAPI
} // namespace duzudevi
