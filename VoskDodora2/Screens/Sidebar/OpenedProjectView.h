#pragma once

#include "Screens/ChatView/ChatView.h"
#include "Screens/Sidebar/HomeRoutes.h"

#include <QWidget>

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class NavigationStack;
class WindowNavigation;

// The screen of a project, or of a new chat in a narrow window, opened over
// the whole sidebar: its own stack of the project's chats over the plain
// background. It follows the window's opened project while there is one
// and keeps drawing the last one while it goes away; changes of its stack
// are written back only while the project is still open. Main thread.
class OpenedProjectView final : public QWidget {
    Q_OBJECT

public:
    OpenedProjectView(duzudevi::ProjectsManager& projects, WindowNavigation& navigation, OpenedProject opened,
        ChatView::Environment chatEnvironment = {}, QWidget* parent = nullptr);

    // The opened project it shows: the window's, else the last one it had.
    const OpenedProject& opened() const { return m_opened; }
    NavigationStack* stack() const { return m_stack; }

signals:
    void closeRequested();
    void promptSent();

private:
    QWidget* makeRoot();
    QWidget* makePage(const QVariant& value);
    void followNavigation();
    void writeBackPath();

    duzudevi::ProjectsManager& m_projects;
    WindowNavigation& m_navigation;
    OpenedProject m_opened;
    ChatView::Environment m_chatEnvironment;
    NavigationStack* m_stack;
};

} // namespace vosk
