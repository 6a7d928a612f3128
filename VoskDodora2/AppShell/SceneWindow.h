#pragma once

#include "AppShell/ChatWindow.h"
#include "Menus/AppCommands.h"

#include <QMainWindow>

#include <optional>

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class ProjectListView;
class WindowRoot;
class WindowSizing;

// One window of the application: the home screen under the window's scene
// id, or the chat it opened, the menu bar of the window, and a size that
// follows whether the home screen shows the welcome screen. A reopened window keeps the scene id it
// had, so its remembered state is found again. Main thread.
class SceneWindow : public QMainWindow {
    Q_OBJECT

public:
    // A scene id that is empty or taken by another window gives a new one.
    SceneWindow(duzudevi::ProjectsManager& projects, const QString& sceneID, std::optional<ChatWindow> chatWindow,
                AppCommands::Hooks commandHooks);

    const QString& sceneID() const { return m_sceneID; }
    // What the window is for: the chat it was opened for, if any.
    const std::optional<ChatWindow>& chatWindow() const { return m_chatWindow; }
    ProjectListView* home() const { return m_home; }
    WindowRoot* root() const { return m_root; }
    AppCommands* commands() const { return m_commands; }
    WindowSizing* sizing() const { return m_sizing; }

signals:
    // The person closed the window.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void placeOnItsScreen();
    void restoreOpenChat();
    void openChatChanged(const std::optional<QString>& chatID);
    void publishHomeCommands();

    QString m_sceneID;
    std::optional<ChatWindow> m_chatWindow;
    WindowRoot* m_root;
    ProjectListView* m_home;
    AppCommands* m_commands;
    WindowSizing* m_sizing;
};

} // namespace vosk
