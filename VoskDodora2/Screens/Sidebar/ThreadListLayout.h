#pragma once

#include "Screens/Sidebar/ThreadListEntry.h"

#include <QRect>

#include <vector>

namespace vosk {

// Where each entry of the thread list stands in the list's content, from the
// height of one row of each kind: the rows follow each other 8 pixels apart
// below the room above the first, a header after the first entry has 14
// pixels more above it, and 40 pixels end the list. Finding the rows in view
// is a search in this table, so scrolling never measures a row.
class ThreadListLayout {
public:
    static constexpr int spacing = 8;
    static constexpr int headerTopPadding = 14;
    static constexpr int bottomPadding = 40;
    static constexpr int horizontalInset = 18;

    struct KindHeights {
        int header = 0;
        int chat = 0;
        int paging = 0;
        int empty = 0;
        int of(ThreadListEntry::Kind kind) const;
    };

    ThreadListLayout() = default;
    ThreadListLayout(const std::vector<ThreadListEntry::Kind>& kinds, KindHeights heights, int topOffset);

    int count() const { return int(m_tops.size()); }
    // The entry's row in content coordinates, over the given width less the insets.
    QRect rowRect(int index, int width) const;
    int contentHeight() const { return m_contentHeight; }
    // The first and one past the last entry whose row meets [top, bottom).
    std::pair<int, int> rowsMeeting(int top, int bottom) const;

private:
    std::vector<int> m_tops;
    std::vector<int> m_heights;
    int m_contentHeight = 0;
};

} // namespace vosk
