#pragma once

#include "Foundation/CancellationToken.h"
#include "Git/GitHubCredentialsSource.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace duzudevi {

// What one network operation of the git layer (fetch, push) may use, and when
// it gives up.
struct GitRemoteAccess {
    // The GitHub token read before the operation was queued; nothing when the
    // person is not signed in.
    std::optional<QString> token;
    // Told when GitHub refuses the token; may be null. Must outlive the operation.
    GitHubCredentialsSource* credentials = nullptr;
    // A remote that is a local path or a file:// address must lie inside one
    // of these folders (the folders the chat may write).
    QStringList writableFolders;
    // Cancelling aborts the transfer at its next progress.
    CancellationToken cancellation;
    // The transfer is abandoned when the connection stays silent this long.
    std::chrono::milliseconds stallLimit = std::chrono::minutes(2);
};

} // namespace duzudevi
