#pragma once

#include "ToolEngine/SearchRegex.h"
#include "ToolEngine/SearchRequiredText.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace duzudevi {

// What a search takes from each file: which lines match and, for the content
// form, the printable text of the lines around them.
struct SearchedFile {
    enum class State { skipped, searched, tooSlow, failed };

    struct Rules {
        // Collect matching line numbers and printable lines; otherwise only count.
        bool collectLines = true;
        // In the collecting form, the file stops being searched after one
        // matching line more than this.
        qsizetype maxMatches = 100;
        qsizetype contextLines = 0;
        std::chrono::milliseconds timeLimit{2000};
        // Files larger than this are skipped unread.
        qint64 maxFileSize = 2097152;
        // Printed lines longer than this many characters are cut.
        qsizetype maxLineCharacters = 500;
        // Text every match holds, when the pattern shows one: files without it are not decoded.
        std::optional<SearchRequiredText> requiredText;
    };

    struct PrintedLine {
        qsizetype index;
        QString text;
    };

    State state = State::skipped;
    // Matching lines found; in the collecting form at most one above the rules' maxMatches.
    qsizetype matchCount = 0;
    // Zero-based indexes of the first maxMatches matching lines, ascending.
    std::vector<qsizetype> matchingLines;
    // The lines within contextLines of a collected match, ascending, ready to print.
    std::vector<PrintedLine> printedLines;
    qsizetype lastLineIndex = 0;
    // ICU's error name when state is failed.
    QString failure;

    // Reads, decodes and matches one file. Unreadable, oversized and binary
    // files, and anything that is not a regular file, come back skipped.
    static SearchedFile search(const std::string& path, SearchRegex::Matcher& matcher, const Rules& rules,
                               const std::atomic<bool>& stopRequested);

    bool hasMatches() const { return state == State::searched && matchCount > 0; }
    // The pattern could not be matched on this file, which ends the search.
    bool endedSearch() const { return state == State::tooSlow || state == State::failed; }
    const QString* printedLine(qsizetype index) const;
};

} // namespace duzudevi
