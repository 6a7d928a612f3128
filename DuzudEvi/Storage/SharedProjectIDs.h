#pragma once

#include "Conversation/ChatThread.h"

#include <QSet>
#include <QString>

namespace duzudevi {

// Hands every chat of a project the same copy of its project's id, so that a
// project's chats share one string: read back from their own files, each
// chat would hold a copy of its own, scattered in memory, and grouping tens
// of thousands of chats by project would wait on memory for every one.
class SharedProjectIDs {
public:
    // Gives the thread's project id the copy kept for that id.
    void share(ChatThread& thread);

private:
    QSet<QString> m_ids;
};

} // namespace duzudevi
