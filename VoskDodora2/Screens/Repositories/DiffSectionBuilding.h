#pragma once

#include "Screens/Repositories/RepositoryDiffSection.h"

#include <QCoroTask>

#include <vector>

namespace vosk {

// Builds the sheet's list of files on a worker thread of its own, so that a
// change of thousands of files never holds up the GUI thread; the caller
// resumes on its own thread.
QCoro::Task<std::vector<RepositoryDiffSection>> buildDiffSections(std::vector<UncommittedChangesState::RepositoryDiff> diffs);

} // namespace vosk
