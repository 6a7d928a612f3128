#pragma once

#include "ToolEngine/SearchedFile.h"

#include <QString>
#include <QStringList>
#include <set>

namespace duzudevi {

// Gathers searched files, in walk order, into the answer for the model:
// matching lines with their context, or matching files with their counts,
// up to the result limit.
class SearchReport {
public:
    enum class Mode { content, filesWithMatches };

    SearchReport(Mode mode, qsizetype maxResults, qsizetype contextLines);

    // Takes the next file; false once the limit is passed and the search must stop.
    bool add(const QString& displayPath, const SearchedFile& file);

    QString message(const QString& pattern) const;

private:
    bool addLines(const QString& displayPath, const SearchedFile& file);
    bool addFile(const QString& displayPath, const SearchedFile& file);
    void printFile(const QString& displayPath, const SearchedFile& file, const std::set<qsizetype>& matches);

    Mode m_mode;
    qsizetype m_maxResults;
    qsizetype m_contextLines;
    qsizetype m_matchCount = 0;
    qsizetype m_fileCount = 0;
    bool m_stoppedEarly = false;
    QStringList m_output;
};

} // namespace duzudevi
