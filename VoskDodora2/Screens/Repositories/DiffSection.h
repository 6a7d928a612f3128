#pragma once

#include "Screens/Repositories/DiffRow.h"

#include "Git/GitDiffValues.h"

#include <vector>

namespace vosk {

// One changed file of the commit sheet with its display rows; its id is the
// file's position in its repository's list, from 0. A load names the file
// only; its counts and rows come once its lines are read.
struct DiffSection {
    qint64 id = 0;
    duzudevi::GitFileChanges file;
    std::vector<DiffRow> rows;
    // The file's lines were read: its counts and rows are the git layer's.
    bool isRead = true;

    // The file's rows, each taking the counter's value as its id and
    // advancing it, so that a repository's row ids run on from file to file.
    static DiffSection build(qint64 id, duzudevi::GitFileChanges file, qint64& rowCounter);
    // The file as a load names it, its lines not read yet.
    static DiffSection unread(qint64 id, duzudevi::GitFileChanges file);

    bool operator==(const DiffSection&) const = default;
};

} // namespace vosk
