#pragma once

#include "Core/Application/ChatWindow.h"
#include "AppShell/Menus/AppCommands.h"
#include "Screens/HostWindow/HostWindow.h"

#include <QMainWindow>

#include <optional>

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class IntegrationServices;
class ProjectListView;
class WindowSizing;

// One window of the application: its root view under the window's scene
// id, the menu bar of the window, and a size that follows whether the root
// shows the welcome screen. A reopened window keeps the scene id it had, so
// its remembered state is found again. Main thread.
class SceneWindow : public QMainWindow, public HostWindow {
    Q_OBJECT

public:
    // A scene id that is empty or taken by another window gives a new one.
    // Its screens reach the integrations through the services, when there are any.
    SceneWindow(duzudevi::ProjectsManager& projects, const QString& sceneID, std::optional<ChatWindow> chatWindow,
                AppCommands::Hooks commandHooks, IntegrationServices* integrations = nullptr);

    const QString& sceneID() const override { return m_sceneID; }
    // What the window is for: the chat it shows, if it was opened for one.
    const std::optional<ChatWindow>& chatWindow() const;
    ProjectListView* home() const { return m_home; }
    AppCommands* commands() const { return m_commands; }
    WindowMenuCommands* menuCommands() const override { return m_commands; }
    IntegrationServices* integrations() const override { return m_integrations; }
    WindowSizing* sizing() const { return m_sizing; }

signals:
    // The person closed the window.
    void closed();
    // The person asked for a chat in a window of its own.
    void newWindowRequested(const ChatWindow& chatWindow);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOnItsScreen();
    void paintMenuBarLikeHome();
    void keepFrameOnScreen();
    // The least a frame of these margins around this window can be.
    QSize smallestFrame(const QMargins& frame) const;

    QString m_sceneID;
    IntegrationServices* m_integrations;
    AppCommands* m_commands;
    WindowSizing* m_sizing;
    ProjectListView* m_home;
    bool m_wasShown = false;
};

} // namespace vosk
