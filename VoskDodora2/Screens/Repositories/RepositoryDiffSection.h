#pragma once

#include "Screens/Repositories/DiffSection.h"

#include "Core/Repositories/UncommittedChangesState.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vosk {

// One repository on the commit sheet: its counts and its changed files, in
// the git layer's order, each unread until its lines are read and filled in.
// The project holds several repositories when showsRepositoryName is true,
// so each file names its repository.
struct RepositoryDiffSection {
    QString url;
    duzudevi::GitChangeSummary summary;
    bool showsRepositoryName = false;
    std::vector<DiffSection> sections;
    // The id of the next row made: row ids start at 0 in each repository and
    // run on across its files in the order they are read.
    qint64 nextRowId = 0;
    // The diff lines the repository's files may still keep, of the sheet's
    // bound for one repository.
    qint64 linesLeft = UncommittedChangesState::diffLinesPerRepository;

    // The sheet's list from the state's diffs, every file unread. Pure:
    // callable off the GUI thread.
    static std::vector<RepositoryDiffSection> fromDiffs(std::vector<UncommittedChangesState::RepositoryDiff> diffs);

    // The paths git reads the unread file at the position by (a rename's two).
    QStringList pathsToRead(int position) const;
    // Puts each file read in place of the unread section among the positions
    // that has its path, its rows built and its kept lines taken from
    // linesLeft; returns the positions filled, in order.
    std::vector<int> fillRead(const std::vector<int>& positions, std::vector<duzudevi::GitFileChanges> files);

    bool operator==(const RepositoryDiffSection&) const = default;
};

} // namespace vosk
