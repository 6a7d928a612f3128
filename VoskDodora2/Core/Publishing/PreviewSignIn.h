#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// Signed links to the private previews of a chat's repositories, for the
// chat's browser.
class PreviewSignIn {
public:
    // The address to load for an address the agent asked the browser for:
    // the signed preview link when the address is on the private preview
    // host of a repository the chat reaches, else the address itself. No
    // repository has a private preview host on this platform yet, so every
    // address is loaded as asked. Never fails.
    static QCoro::Task<QUrl> signedURLForBrowsing(QUrl url, std::optional<QString> chatThreadID);
};

} // namespace vosk
