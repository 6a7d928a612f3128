#pragma once

#include "Core/Workspace/WorkspaceAnalytics.h"

#include "Foundation/Date.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vosk {

class BrowserSessions;
class ChatViewModel;
class SimulatorManager;
class WorkspaceState;

// Shows and hides one workspace's runtime: hides the simulator (pausing
// the chat's remote run and releasing its simulator when no other screen
// shows it), presents and dismisses the chat's browser as the side column
// or as the layer over the chat, closes the simulator column after its
// closing animation, and reports how long the runtime was open
// ("runtime_closed") once per opening. The changes are the state's; the
// layer's slide and the closing animation are the screen's, reached through
// the hooks. Main thread.
class RuntimePresentation final : public QObject {
    Q_OBJECT

public:
    struct Services {
        SimulatorManager* simulator;
        BrowserSessions* browsers;
        // Drops the chat's simulator column target and session (no iOS run
        // is ever going on this computer, so there is none to stop first).
        std::function<void(const QString& chatID)> releaseChat;
        WorkspaceCapture capture;
        std::function<duzudevi::Date()> now;
        std::function<int()> pendingAttachmentCount;

        // The application's stores for the state's chat and project.
        static Services application(const WorkspaceState& state, std::shared_ptr<ChatViewModel> viewModel);
    };

    struct Hooks {
        // Ends text editing in the whole app.
        std::function<void()> endTextEditing;
        // Slides the browser layer over the chat to presented or away,
        // starting at the velocity (points per second); settled runs once it
        // rests. Empty: the layer rests at once.
        std::function<void(bool presented, double velocity, std::function<void()> settled)> slideBrowserLayer;
        // Runs done once the simulator column's closing animation is
        // logically complete. Empty: at once.
        std::function<void(std::function<void()> done)> afterClosingAnimation;
    };

    RuntimePresentation(WorkspaceState& state, Services services, Hooks hooks, QObject* parent = nullptr);

    // Only while the simulator shows.
    void hideSimulator();
    // Nothing when the browser already is as asked.
    void setBrowserPresented(bool presented, const QString& reason, std::function<void()> completion = {},
                             double velocity = 0);
    // Only while an opening is recorded.
    void captureRuntimeClosed(const QString& reason);
    // Once per closing, however often it is asked meanwhile.
    void closeSimulatorColumn(const QString& reason);

private:
    WorkspaceState& m_state;
    Services m_services;
    Hooks m_hooks;
};

} // namespace vosk
