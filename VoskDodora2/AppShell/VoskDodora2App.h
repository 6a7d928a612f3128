#pragma once

#include "AppShell/OpenURLChannel.h"
#include "AppShell/VoskAppDelegate.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class QMainWindow;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class ProjectListView;

// The application: one running instance, its launch, and its window. A
// second start hands its link to the running one and ends.
class VoskDodora2App {
public:
    // The program entry; the process's exit code.
    static int main(int argc, char** argv);

    VoskDodora2App();
    ~VoskDodora2App();

    // Made once, after launch has configured the library, on the first window.
    duzudevi::ProjectsManager& projectsManager();

    QMainWindow* openWindow();

private:
    void windowAppeared();
    std::optional<QString> frontSceneID() const;

    VoskAppDelegate m_delegate;
    OpenURLChannel m_links;
    std::unique_ptr<duzudevi::ProjectsManager> m_projectsManager;
    QPointer<ProjectListView> m_home;
    std::unique_ptr<QMainWindow> m_window;
};

} // namespace vosk
