/*
 * Turns a changed file into its display rows, either complete with numbered rows or as a bare
 * entry waiting for its lines. RowMaker appends to the section's rows and draws ids from the
 * caller's counter, so the same counter must be passed for each file of a repository.
 */
#include "Screens/Repositories/DiffSection.h"

#include <utility>

namespace vosk {

namespace {

using duzudevi::GitFileChanges;

class RowMaker {
public:
    RowMaker(std::vector<DiffRow>& rows, qint64& counter)
        : m_rows(rows)
        , m_counter(counter)
    {
    }

    // With the counter at 7, a hunk of two lines takes ids 7, 8 and 9 and leaves it at 10.
    void add(DiffRow::Content content) { m_rows.push_back(DiffRow{m_counter++, std::move(content)}); }

private:
    std::vector<DiffRow>& m_rows;
    qint64& m_counter;
};

void addHunks(const GitFileChanges& file, RowMaker& rows)
{
    for (const duzudevi::GitDiffHunk& hunk : file.hunks) {
        rows.add(DiffRow::Hunk{hunk.header});
        for (const duzudevi::GitDiffLine& line : hunk.lines)
            rows.add(DiffRow::Line{line});
    }
}

QString emptyFileNote(const GitFileChanges& file)
{
    return file.kind == GitFileChanges::Kind::deleted ? QStringLiteral("Empty file removed") : QStringLiteral("Empty file");
}

} // namespace

DiffSection DiffSection::build(qint64 id, GitFileChanges file, qint64& rowCounter)
{
    // isRead is left out and so keeps its default of true. The file is moved from here, so the
    // code below reads it through section.file.
    DiffSection section{id, std::move(file), {}};
    RowMaker rows(section.rows, rowCounter);
    const GitFileChanges& changes = section.file;
    if (changes.isBinary) {
        rows.add(DiffRow::Note{QStringLiteral("Binary file")});
        return section;
    }
    if (changes.hunks.empty())
        rows.add(DiffRow::Note{emptyFileNote(changes)});
    else
        addHunks(changes, rows);
    // Added last, so the note stands below the rows that are shown.
    if (changes.isTruncated)
        rows.add(DiffRow::Note{QStringLiteral("More changes in this file are not shown.")});
    return section;
}

DiffSection DiffSection::unread(qint64 id, GitFileChanges file)
{
    return DiffSection{id, std::move(file), {}, false};
}

} // namespace vosk
