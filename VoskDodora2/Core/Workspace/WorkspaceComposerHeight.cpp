/*
 * Works out the composer's height limit: 500 available under 120 of bars gives 500 - 64 - 120 =
 * 316, while 60 without bars gives 1.
 */
#include "Core/Workspace/WorkspaceComposerHeight.h"

#include <algorithm>

namespace vosk::WorkspaceComposerHeight {

double maximum(double availableHeight, double accessoriesHeight, bool hasComposerAccessories)
{
    const double bars = hasComposerAccessories ? accessoriesHeight : 0;
    return std::max(1.0, availableHeight - reservedHeight - bars);
}

} // namespace vosk::WorkspaceComposerHeight
