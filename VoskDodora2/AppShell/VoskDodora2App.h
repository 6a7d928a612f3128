#pragma once

#include "AppShell/LaunchSteps.h"
#include "Core/DeepLinks/OpenURLChannel.h"
#include "AppShell/OpenWindows.h"
#include "AppShell/VoskAppDelegate.h"

#include <QStringList>

#include <memory>
#include <vector>

class QApplication;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class SceneWindow;

// The application: one running instance, its launch, and its windows. A
// second start hands its link to the running one and ends.
class VoskDodora2App {
public:
    // The program entry; the process's exit code.
    static int main(int argc, char** argv);

    // What a launch left: the running application, or none when the process
    // ends at once with the exit code (a second start handed its link over,
    // or a folder could not be made).
    struct Launched {
        std::unique_ptr<VoskDodora2App> app;
        int exitCode = 0;
    };
    // The launch main runs on the application object it made, with the
    // standard steps; the screen tests run it on theirs, the steps the only
    // thing they may change.
    static Launched launch(QApplication& application, LaunchSteps steps);

    VoskDodora2App();
    ~VoskDodora2App();

    // Made once, after launch has configured the library, on the first window.
    duzudevi::ProjectsManager& projectsManager();

    // Reopens the windows that were open at the last quit, else one new window.
    void reopenWindows();
    // Shows a window; an empty scene id makes a new window.
    SceneWindow* openWindow(const OpenWindows::Window& window);

private:
    void routeLinks();
    void windowAppeared(SceneWindow* window);
    void windowClosed(SceneWindow* window);

    VoskAppDelegate m_delegate;
    OpenURLChannel m_links;
    std::unique_ptr<duzudevi::ProjectsManager> m_projectsManager;
    std::vector<std::unique_ptr<SceneWindow>> m_windows;
};

} // namespace vosk
