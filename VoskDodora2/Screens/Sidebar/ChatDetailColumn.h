#pragma once

#include "Screens/ChatView/ChatView.h"
#include "Screens/Sidebar/HomeRoutes.h"
#include "Screens/Workspace/ThreadsColumnToggle.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class ProjectActiveChatView;

// The right-hand column of a wide sidebar: the chat of the threads column's
// last route, or the plain window background when there is none or the
// chat is gone. Another chat gets a fresh chat view. It holds what the split
// layout hands the chat: the room beside it and the threads column's toggle,
// which it passes on to the chat shown.
class ChatDetailColumn final : public QWidget {
    Q_OBJECT

public:
    ChatDetailColumn(
        duzudevi::ProjectsManager& projects, ChatView::Environment chatEnvironment, QWidget* parent = nullptr);

    // unfocusedDraftID: the blank chat the sidebar chose by itself, which
    // does not take the keyboard focus.
    void showRoute(const std::optional<ThreadsRoute>& route, const std::optional<QString>& unfocusedDraftID);
    ProjectActiveChatView* chatView() const;

    const std::optional<double>& chatSideRoom() const { return m_chatSideRoom; }
    void setChatSideRoom(std::optional<double> room);
    const std::optional<ThreadsColumnToggle>& threadsColumnToggle() const { return m_toggle; }
    void setThreadsColumnToggle(std::optional<ThreadsColumnToggle> toggle);

signals:
    // The room the shown chat's side column takes; 0 without a chat.
    void runtimeColumnRoomChanged(double room);

private:
    void clear();

    duzudevi::ProjectsManager& m_projects;
    ChatView::Environment m_chatEnvironment;
    QPointer<ProjectActiveChatView> m_chatView;
    std::optional<double> m_chatSideRoom;
    std::optional<ThreadsColumnToggle> m_toggle;
};

} // namespace vosk
