#pragma once

#include "DecoyFolder.h"
#include "FolderLinkSwapper.h"

#include <QStringList>

#include <functional>

namespace vosk::tests {

// What many calls did while a folder was swapped for a link to its decoy.
struct SwappedFolderCalls {
    // The names the calls changed, made or removed in the decoy.
    QStringList decoyChanges;
    // How often the link stood in the folder's place.
    long swaps = 0;
};

// Makes the calls one after another while the folder is swapped, the given
// way, for a link to the decoy, as an agent's background command could.
inline SwappedFolderCalls callsBesideSwaps(const QString& folder, const testsupport::DecoyFolder& decoy,
                                           testsupport::FolderLinkSwapper::Way way, const std::function<void()>& call,
                                           int calls = 100)
{
    testsupport::FolderLinkSwapper swapper(folder, decoy.path(), way);
    for (int made = 0; made < calls; ++made)
        call();
    swapper.stop();
    return {decoy.changes(), swapper.swaps()};
}

} // namespace vosk::tests
