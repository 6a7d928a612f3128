#pragma once

#include "Foundation/CancellationToken.h"

#include <QStringList>

namespace duzudevi {

// What the caller of a git network operation allows it, beyond the GitHub
// sign-in the git layer reads itself.
struct GitRemoteLimits {
    // A remote that is a local path or a file:// address must lie inside one
    // of these folders (those the caller may write); empty allows none.
    QStringList writableFolders;
    // Cancelling aborts the transfer at its next progress.
    CancellationToken cancellation;
};

} // namespace duzudevi
