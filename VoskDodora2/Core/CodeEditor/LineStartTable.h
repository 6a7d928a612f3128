#pragma once

#include "Core/CodeEditor/GapBuffer.h"

#include <cstddef>
#include <vector>

namespace vosk {

// Where each line of a text starts, in UTF-16 code units, kept so that an
// edit costs only the starts it adds or removes: the starts before the
// place of the last edit count from the text's start, those after it from
// the text's end, so a change in length moves all of those at no cost.
class LineStartTable {
public:
    LineStartTable() = default;
    // starts: 0, then the offset after each line feed of a text of textLength units.
    LineStartTable(const std::vector<std::ptrdiff_t>& starts, std::ptrdiff_t textLength);

    std::ptrdiff_t lineCount() const { return std::ptrdiff_t(m_starts.size()); }
    std::ptrdiff_t textLength() const { return m_textLength; }
    std::ptrdiff_t startOf(std::ptrdiff_t line) const
    {
        const std::ptrdiff_t stored = m_starts[std::size_t(line)];
        return std::size_t(line) < m_starts.gapIndex() ? stored : stored + m_textLength;
    }
    // The first line that starts after offset (lineCount when none does).
    std::ptrdiff_t firstLineAfter(std::ptrdiff_t offset) const;
    // The line that holds offset: the last whose start is not after it.
    std::ptrdiff_t lineOf(std::ptrdiff_t offset) const;

    // After an edit that made the text newTextLength units long: lines
    // [from, to) replaced by lines starting at starts (offsets in the new
    // text), the lines from `to` on moved by the change in length.
    void replace(std::ptrdiff_t from, std::ptrdiff_t to, const std::vector<std::ptrdiff_t>& starts,
                 std::ptrdiff_t newTextLength);

    std::vector<std::ptrdiff_t> starts() const;
    bool operator==(const LineStartTable& other) const;

private:
    void moveGapTo(std::size_t line);

    GapBuffer<std::ptrdiff_t> m_starts;
    std::ptrdiff_t m_textLength = 0;
};

} // namespace vosk
