/*
 * Picks the chip from the reached repositories; a lone "." with an unknown head gives none, not
 * scopeBranch.
 */
#include "Core/Workspace/BranchChipChoice.h"

namespace vosk::BranchChipChoice {

Chip choose(const std::vector<ScopedRepository>& reached, bool isHeadKnown)
{
    if (reached.size() == 1 && reached.front().key == u".")
        return isHeadKnown ? Chip::projectBranch : Chip::none;
    return reached.empty() ? Chip::none : Chip::scopeBranch;
}

} // namespace vosk::BranchChipChoice
