#pragma once

#include "Screens/Sidebar/ThreadGroupHeaderContent.h"

#include <QWidget>

class QLabel;
class QMenu;

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

class PlainButton;
class ProjectIcon;
class ProjectIconStore;
class RunningChatIndicator;
class UnreadChatsBadge;

// The header of a project's group in the thread list: the project's tile
// (opens its files, or ticks it in selection mode), its name with the
// disclosure chevron (collapses or expands the group, or ticks it) and a
// New Chat button outside selection mode. A collapsed group shows its
// running mark or unread count after the name. The list hands it the
// project and the header's content on every store change.
class ThreadGroupHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int iconSize = 36;
    static constexpr int iconCornerRadius = 9;
    static constexpr int newChatSide = 36;

    ThreadGroupHeader(duzudevi::ProjectModel* project, ThreadGroupHeaderContent content, ProjectIconStore& icons,
                      QWidget* parent = nullptr);

    const ThreadGroupHeaderContent& content() const { return m_content; }
    void setContent(ThreadGroupHeaderContent content);
    void setProject(duzudevi::ProjectModel* project);

    // Built anew for each request: empty in selection mode, else Remove.
    QMenu* makeContextMenu(QWidget* parent);

    PlainButton* iconButton() const { return m_iconButton; }
    PlainButton* titleButton() const { return m_titleButton; }
    PlainButton* newChatButton() const { return m_newChatButton; }

signals:
    // Collapse or expand the group, or tick the project in selection mode.
    void tapped();
    void newChatRequested();
    void openFilesRequested();
    void removeRequested();

private:
    void refresh();
    void elideName();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

    ThreadGroupHeaderContent m_content;
    PlainButton* m_iconButton;
    QLabel* m_circle;
    ProjectIcon* m_icon;
    PlainButton* m_titleButton;
    QLabel* m_name;
    QLabel* m_missing;
    QLabel* m_chevron;
    RunningChatIndicator* m_running;
    UnreadChatsBadge* m_badge;
    PlainButton* m_newChatButton;
};

} // namespace vosk
