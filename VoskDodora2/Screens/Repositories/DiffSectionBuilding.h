#pragma once

#include "Screens/Repositories/RepositoryDiffSection.h"

#include <QCoroTask>

#include <vector>

namespace vosk {

// Builds the sheet's rows on a worker thread of their own, so that a diff of
// tens of thousands of lines never holds up the GUI thread; the caller
// resumes on its own thread.
QCoro::Task<std::vector<RepositoryDiffSection>> buildDiffSections(std::vector<UncommittedChangesState::RepositoryDiff> diffs);

} // namespace vosk
