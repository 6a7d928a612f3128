/*
 * Finds lines by binary search over starts kept in a gap buffer. Entries before the gap hold plain
 * offsets and those from the gap on hold the offset minus the text length, so the gap, the stored
 * values and m_textLength must change together. Equality compares the real starts, since equal
 * tables can have their gaps in different places.
 */
#include "Core/CodeEditor/LineStartTable.h"

#include <algorithm>

namespace vosk {

LineStartTable::LineStartTable(const std::vector<std::ptrdiff_t>& starts, std::ptrdiff_t textLength)
    : m_starts(starts)
    , m_textLength(textLength)
{
}

std::ptrdiff_t LineStartTable::firstLineAfter(std::ptrdiff_t offset) const
{
    std::ptrdiff_t low = 0;
    std::ptrdiff_t high = lineCount();
    while (low < high) {
        const std::ptrdiff_t middle = low + (high - low) / 2;
        if (startOf(middle) <= offset)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::ptrdiff_t LineStartTable::lineOf(std::ptrdiff_t offset) const
{
    return std::max<std::ptrdiff_t>(firstLineAfter(offset) - 1, 0);
}

void LineStartTable::replace(std::ptrdiff_t from, std::ptrdiff_t to, const std::vector<std::ptrdiff_t>& starts,
                             std::ptrdiff_t newTextLength)
{
    // Entries that cross the gap must be converted with the old length, so this comes first. With
    // length 10 a start of 8 is stored as -2, and at length 13 it reads as 11.
    moveGapTo(std::size_t(to));
    m_textLength = newTextLength;
    m_starts.replace(std::size_t(from), std::size_t(to), std::vector<std::ptrdiff_t>(starts));
}

std::vector<std::ptrdiff_t> LineStartTable::starts() const
{
    std::vector<std::ptrdiff_t> starts;
    starts.reserve(std::size_t(lineCount()));
    for (std::ptrdiff_t line = 0; line < lineCount(); ++line)
        starts.push_back(startOf(line));
    return starts;
}

bool LineStartTable::operator==(const LineStartTable& other) const
{
    return m_textLength == other.m_textLength && starts() == other.starts();
}

// The starts that cross the gap change from counting from one end of the
// text to counting from the other.
void LineStartTable::moveGapTo(std::size_t line)
{
    const std::size_t oldGap = m_starts.gapIndex();
    m_starts.moveGapTo(line);
    for (std::size_t crossed = std::min(line, oldGap); crossed < std::max(line, oldGap); ++crossed)
        m_starts[crossed] += line > oldGap ? m_textLength : -m_textLength;
}

} // namespace vosk
