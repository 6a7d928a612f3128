#pragma once

#include "Screens/Sidebar/ChatRowContent.h"
#include "Screens/Sidebar/ThreadGroupHeaderContent.h"

#include <QSet>
#include <QString>

#include <optional>

namespace duzudevi {
struct ChatThread;
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class RunningChats;
class UnreadChatsStore;

// What the thread list's rows show, read from the shared stores when a row
// is placed or the stores change: a project's header and a chat's row.
namespace ThreadListRowContents {

struct Context {
    const duzudevi::ProjectsManager& projects;
    const RunningChats& sessions;
    const UnreadChatsStore& unread;
    bool isSelecting = false;
    QSet<QString> selectedProjectIDs;
    QSet<QString> selectedChatIDs;
    // The chat marked open beside the list: only in a wide window, outside
    // selection mode, the last chat pushed.
    std::optional<QString> openChatID;
};

ThreadGroupHeaderContent header(
    const duzudevi::ProjectModel& project, int chatCount, bool isExpanded, const Context& context);
ChatRowContent chat(const duzudevi::ChatThread& thread, const Context& context);

} // namespace ThreadListRowContents

} // namespace vosk
