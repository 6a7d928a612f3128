#pragma once

#include "Screens/Repositories/DiffRow.h"

#include "Git/GitDiffValues.h"

#include <vector>

namespace vosk {

// One changed file of the commit sheet with its display rows, made once
// when the sheet loads; its id is the file's position in its repository's
// list, from 0.
struct DiffSection {
    qint64 id = 0;
    duzudevi::GitFileChanges file;
    std::vector<DiffRow> rows;

    // The file's rows, each taking the counter's value as its id and
    // advancing it, so that a repository's row ids run on from file to file.
    static DiffSection build(qint64 id, duzudevi::GitFileChanges file, qint64& rowCounter);

    bool operator==(const DiffSection&) const = default;
};

} // namespace vosk
