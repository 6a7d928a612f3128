#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <vector>

// Which branch chip the Files pane's bottom bar shows.
namespace vosk::BranchChipChoice {

enum class Chip {
    // The project folder is the one repository: its own branch chip.
    projectBranch,
    // Several repositories, or others than the folder: the chip that lets
    // the person pick one.
    scopeBranch,
    none,
};

// The project's own chip needs its head read first.
Chip choose(const std::vector<ScopedRepository>& reached, bool isHeadKnown);

} // namespace vosk::BranchChipChoice
