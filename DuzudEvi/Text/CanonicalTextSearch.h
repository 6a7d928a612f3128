#pragma once

#include <QString>
#include <QTextBoundaryFinder>
#include <optional>
#include <vector>

namespace duzudevi {

// Finds text the way a person compares it: canonically equivalent sequences
// match each other (a precomposed "é" and "e" followed by a combining acute
// accent), while case and everything else must be identical, and a match
// never begins or ends inside a user-perceived character (so "\n" is not
// found inside "\r\n", nor "e" inside "é"). The search runs on the decomposed
// form of the text, and every match is mapped back to the text as it is:
// replacing the matches leaves every character outside them untouched.
class CanonicalTextSearch {
public:
    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;

        bool operator==(const Range&) const = default;
    };

    explicit CanonicalTextSearch(const QString& text);

    // The non-overlapping matches from left to right; none for an empty needle.
    std::vector<Range> occurrences(const QString& needle) const;

    // The text with each of the ranges (in order, not overlapping) replaced.
    static QString replacing(const QString& text, const std::vector<Range>& ranges, const QString& replacement);

private:
    // A stretch of the decomposed text: either the text's own characters
    // unchanged, or the decomposition of one segment that has no boundary
    // inside.
    struct Run {
        qsizetype textStart = 0;
        qsizetype decomposedStart = 0;
        bool unchanged = true;
    };

    // The characters of the line holding an offset, found when a match first
    // needs them: matches come left to right, so each line is split at most once.
    struct LineCharacters {
        qsizetype start = 0;
        qsizetype end = 0;
        QTextBoundaryFinder finder;
    };

    void appendDecomposed(qsizetype start, qsizetype end);
    std::optional<qsizetype> textOffset(qsizetype decomposedOffset) const;
    bool isMatchBoundary(qsizetype textOffset) const;
    bool isCharacterBoundary(qsizetype textOffset) const;

    QString m_text;
    QString m_decomposed;
    std::vector<Run> m_runs;
    mutable std::optional<LineCharacters> m_lineCharacters;
};

} // namespace duzudevi
