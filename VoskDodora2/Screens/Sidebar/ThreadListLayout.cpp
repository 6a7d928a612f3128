/*
 * Turns the kinds of the entries into running tops and heights once, then answers where a row
 * stands and which rows meet a span from those two tables.
 */
#include "Screens/Sidebar/ThreadListLayout.h"

#include <algorithm>

namespace vosk {

int ThreadListLayout::KindHeights::of(ThreadListEntry::Kind kind) const
{
    switch (kind) {
    case ThreadListEntry::Kind::header:
        return header;
    case ThreadListEntry::Kind::chat:
        return chat;
    case ThreadListEntry::Kind::more:
    case ThreadListEntry::Kind::less:
        return paging;
    case ThreadListEntry::Kind::empty:
        return empty;
    }
    return 0;
}

ThreadListLayout::ThreadListLayout(const std::vector<ThreadListEntry::Kind>& kinds, KindHeights heights, int topOffset)
{
    m_tops.reserve(kinds.size());
    m_heights.reserve(kinds.size());
    int y = std::max(0, topOffset);
    for (size_t index = 0; index < kinds.size(); ++index) {
        if (index > 0)
            y += spacing;
        if (index > 0 && kinds[index] == ThreadListEntry::Kind::header)
            y += headerTopPadding;
        // With heights 30 for a header and 40 for a chat and an offset of 10, header, chat, header
        // get tops 10, 48 and 110, and the content is 110 + 30 + 40 = 180 high.
        const int height = heights.of(kinds[index]);
        m_tops.push_back(y);
        m_heights.push_back(height);
        y += height;
    }
    m_contentHeight = y + bottomPadding;
}

QRect ThreadListLayout::rowRect(int index, int width) const
{
    // A negative index becomes a huge size_t, so at() throws for it as for one past the end.
    const size_t at = size_t(index);
    return QRect(horizontalInset, m_tops.at(at), std::max(0, width - 2 * horizontalInset), m_heights.at(at));
}

std::pair<int, int> ThreadListLayout::rowsMeeting(int top, int bottom) const
{
    // Rows are in order and never overlap, so their bottoms rise with their tops.
    const auto firstBelowTop = std::partition_point(m_tops.begin(), m_tops.end(), [&](const int& rowTop) {
        // The index comes from the element's address, so the lambda must take it by reference; a
        // copy would lie outside the table.
        const size_t index = size_t(&rowTop - m_tops.data());
        return rowTop + m_heights[index] <= top;
    });
    const auto firstPastBottom
        = std::partition_point(firstBelowTop, m_tops.end(), [&](int rowTop) { return rowTop < bottom; });
    return {int(firstBelowTop - m_tops.begin()), int(firstPastBottom - m_tops.begin())};
}

} // namespace vosk
