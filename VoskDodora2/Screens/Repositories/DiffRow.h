#pragma once

#include "Git/GitDiffValues.h"

#include <QString>
#include <QtGlobal>

#include <variant>

namespace vosk {

// One display row of a changed file on the commit sheet: a hunk header, a
// diff line, or a note about the file. Its id is unique among the rows of
// one repository.
struct DiffRow {
    struct Hunk {
        QString header;
        bool operator==(const Hunk&) const = default;
    };
    struct Line {
        duzudevi::GitDiffLine line;
        bool operator==(const Line&) const = default;
    };
    struct Note {
        QString text;
        bool operator==(const Note&) const = default;
    };
    using Content = std::variant<Hunk, Line, Note>;

    qint64 id = 0;
    Content content;

    bool operator==(const DiffRow&) const = default;
};

} // namespace vosk
