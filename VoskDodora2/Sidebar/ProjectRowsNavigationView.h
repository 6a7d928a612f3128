#pragma once

#include "ChatView/ChatView.h"

#include <QWidget>

#include <optional>

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class WindowNavigation;
class WindowRoot;

// The stand-in list of this window until the sidebar's own columns come:
// it hosts the project list with its chat page and keeps the window's
// threads path on the chat that page shows, both ways. It also stands in for
// the project screen that takes a followed link off the router, and
// publishes the window's New Chat. Main thread.
class ProjectRowsNavigationView final : public QWidget {
    Q_OBJECT

public:
    ProjectRowsNavigationView(duzudevi::ProjectsManager& projects, WindowNavigation& navigation,
        std::optional<QString> sceneID, QWidget* parent = nullptr, ChatView::Environment chatEnvironment = {});
    ~ProjectRowsNavigationView() override;

    WindowRoot* standIn() const { return m_standIn; }

private:
    void showPath();
    void chatShown(const std::optional<QString>& chatID);
    void takeLinkShownHere();
    void publishHomeCommands(bool published);

    WindowNavigation& m_navigation;
    std::optional<QString> m_sceneID;
    WindowRoot* m_standIn;
};

} // namespace vosk
