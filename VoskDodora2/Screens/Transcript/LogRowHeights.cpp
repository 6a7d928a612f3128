/*
 * Stacks row heights and keeps their total current on each change, while row starts are worked out
 * only when asked for. The first m_settled starts are valid: appending leaves them alone, changing
 * a row keeps those up to and including its own, and assigning discards them all. Row indexes are
 * not checked, so callers must stay below count().
 */
#include "Screens/Transcript/LogRowHeights.h"

#include <algorithm>
#include <numeric>

namespace vosk {

LogRowHeights::LogRowHeights(int spacing, int trailing) : m_spacing(spacing), m_trailing(trailing), m_total(trailing)
{
}

int LogRowHeights::top(std::size_t row) const
{
    settleTops(row + 1);
    return m_tops[row];
}

void LogRowHeights::append(int height)
{
    // Spacing goes only between rows: with spacing 2 and trailing 4, heights 10 and 20 total 4 +
    // 10 + 22 = 36.
    m_total += height + (m_heights.empty() ? 0 : m_spacing);
    m_heights.push_back(height);
    m_tops.push_back(0);
}

void LogRowHeights::set(std::size_t row, int height)
{
    m_total += height - m_heights[row];
    m_heights[row] = height;
    // The rows under it start elsewhere now; its own start stays.
    m_settled = std::min(m_settled, row + 1);
}

void LogRowHeights::assign(std::vector<int> heights)
{
    m_heights = std::move(heights);
    m_total = std::accumulate(m_heights.begin(), m_heights.end(), m_trailing);
    if (!m_heights.empty())
        m_total += m_spacing * static_cast<int>(m_heights.size() - 1);
    m_tops.assign(m_heights.size(), 0);
    m_settled = 0;
}

void LogRowHeights::settleTops(std::size_t row) const
{
    for (; m_settled < row; ++m_settled) {
        const std::size_t i = m_settled;
        // Each start builds on the one before, so they must be settled in order from the first
        // stale row.
        m_tops[i] = i == 0 ? 0 : m_tops[i - 1] + m_heights[i - 1] + m_spacing;
    }
}

std::pair<std::size_t, std::size_t> LogRowHeights::rowsMeeting(int from, int to) const
{
    const std::size_t count = m_heights.size();
    settleTops(count);
    // Bottoms and starts only grow down the log.
    std::size_t first = 0;
    std::size_t last = count;
    // Finds the first row whose bottom lies below the band's start. Heights 10, 20, 30 with
    // spacing 2 start at 0, 12, 34, so the band [10, 34) gives rows [1, 2).
    while (first < last) {
        const std::size_t middle = first + (last - first) / 2;
        if (m_tops[middle] + m_heights[middle] > from)
            last = middle;
        else
            first = middle + 1;
    }
    // An empty band meets no rows, but still reports the position where it falls.
    if (to <= from)
        return {first, first};
    last = count;
    std::size_t low = first;
    while (low < last) {
        const std::size_t middle = low + (last - low) / 2;
        if (m_tops[middle] >= to)
            last = middle;
        else
            low = middle + 1;
    }
    return {first, std::max(first, last)};
}

} // namespace vosk
