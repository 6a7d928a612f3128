#pragma once

#include <QUrl>

// Which addresses from GitHub's data the repository screens hand to the
// browser. The addresses come from the network, and the desktop opens any
// scheme it has a handler for, so a repository's page opens only as an
// https page on GitHub's web host; the screens offer anything else only as
// text to copy.
namespace vosk::GitHubPageLink {

// https on GitHub's web host (or its "www." name), without user info.
bool opensInBrowser(const QUrl& page);

} // namespace vosk::GitHubPageLink
