#pragma once

#include "Foundation/Date.h"
#include "Screens/Sidebar/ThreadListEntry.h"
#include "Screens/Sidebar/ThreadListFilter.h"
#include "Storage/ListedChat.h"

#include <QSet>
#include <QString>

#include <vector>

namespace vosk {

// Builds the sidebar's thread list from a snapshot of the stores: the chats
// outside any project first, without a header, then one group per project,
// the group with the newest activity first. A group shows its first five
// chats and a control for the rest, or all of them and a control for fewer.
// Pure: the same inputs give the same list.
class ThreadListEntries {
public:
    // A group shows all its chats up to this many; beyond, only shortListLength.
    static constexpr int pagingThreshold = 6;
    static constexpr int shortListLength = 5;

    // One visible project and when it was last edited.
    struct Project {
        QString id;
        duzudevi::Date lastEditedDate;
    };

    struct Input {
        // The visible projects, newest last edit first; their order settles ties.
        std::vector<Project> projects;
        // The chats with content, newest update first; their records outlive the build.
        std::vector<duzudevi::ListedChat> chats;
        QSet<QString> collapsedKeys;
        QSet<QString> showingAllKeys;
        ThreadListFilter filter = ThreadListFilter::all;
    };

    static std::vector<ThreadListEntry> build(const Input& input);
};

} // namespace vosk
