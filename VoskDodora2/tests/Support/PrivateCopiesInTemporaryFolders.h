#pragma once

#include "Core/Application/PrivateCopyFolder.h"

namespace vosk::testing {

// Every test keeps its cache, home and projects in temporary folders, below
// "/tmp" or $TMPDIR, where the app's private copies refuse to live
// (PrivateCopyFolder): a test program counts none of them as a temporary
// root, and the tests of the refusal count them again. For a program's main,
// before its tests run.
inline void allowPrivateCopiesInTemporaryFolders()
{
    PrivateCopyFolder::setTemporaryRootsForTesting(QStringList());
}

} // namespace vosk::testing
