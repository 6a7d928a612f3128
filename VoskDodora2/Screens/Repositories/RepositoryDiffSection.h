#pragma once

#include "Screens/Repositories/DiffSection.h"

#include "Core/Repositories/UncommittedChangesState.h"

#include <QString>

#include <vector>

namespace vosk {

// One repository on the commit sheet: its counts and its changed files, in
// the git layer's order. The project holds several repositories when
// showsRepositoryName is true, so each file names its repository.
struct RepositoryDiffSection {
    QString url;
    duzudevi::GitChangeSummary summary;
    bool showsRepositoryName = false;
    std::vector<DiffSection> sections;

    // The sheet's list from the state's diffs: row ids start at 0 in each
    // repository and run on across its files. Pure: callable off the GUI thread.
    static std::vector<RepositoryDiffSection> fromDiffs(std::vector<UncommittedChangesState::RepositoryDiff> diffs);

    bool operator==(const RepositoryDiffSection&) const = default;
};

} // namespace vosk
