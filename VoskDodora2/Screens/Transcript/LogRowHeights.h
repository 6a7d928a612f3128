#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace vosk {

// The heights of a long log's rows, stacked with a fixed spacing and a
// little room under the last, and where each row starts. Kept as rows are
// added or change: a change costs nothing for the rows above it, and the
// rows that meet a band of the log are found by bisection, so a log of
// thousands of rows places the few on screen as cheaply as a short one.
class LogRowHeights {
public:
    LogRowHeights(int spacing, int trailing);

    std::size_t count() const { return m_heights.size(); }
    int height(std::size_t row) const { return m_heights[row]; }
    // Where the row starts: the rows above it with their spacing.
    int top(std::size_t row) const;
    // Every row with its spacing, and the room under the last.
    int total() const { return m_total; }

    void append(int height);
    void set(std::size_t row, int height);
    void assign(std::vector<int> heights);

    // The rows [first, last) that meet the band [from, to).
    std::pair<std::size_t, std::size_t> rowsMeeting(int from, int to) const;

private:
    // Brings the starts of the rows before `row` up to date.
    void settleTops(std::size_t row) const;

    int m_spacing;
    int m_trailing;
    std::vector<int> m_heights;
    int m_total;
    // The starts of the first m_settled rows are current.
    mutable std::vector<int> m_tops;
    mutable std::size_t m_settled = 0;
};

} // namespace vosk
