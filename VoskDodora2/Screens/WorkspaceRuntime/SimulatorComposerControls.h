#pragma once

#include "Core/WorkspaceRuntime/ComposerRuntimeControls.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QMenu;

namespace vosk {

class ChatScreen;
class ChatViewModel;
class SimulatorCaptures;
class WorkspaceState;

// The chat composer's runtime controls, kept in step with the workspace:
// Camera and Annotate (done while drawing) beside a simulator over the
// chat, disabled while a capture runs, and the simulator's screen menu in
// the attachment menu while the simulator stands beside the chat. Main
// thread only.
class SimulatorComposerControls final : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // The done button while the person draws over the browser page.
        std::function<void()> finishBrowserAnnotation;
    };

    SimulatorComposerControls(WorkspaceState& state, ChatScreen& screen, ChatViewModel& viewModel,
                              SimulatorCaptures& captures, Hooks hooks, QObject* parent = nullptr);

    // The screen menu's entries ("Screenshot Simulator", "Annotate").
    void addScreenMenuEntries(QMenu& menu);

private:
    void follow();
    void annotationTapped();

    WorkspaceState& m_state;
    QPointer<ChatScreen> m_screen;
    ChatViewModel& m_viewModel;
    SimulatorCaptures& m_captures;
    Hooks m_hooks;
    // What the composer was last given, and which leading control got it.
    std::optional<ComposerRuntimeControls::Values> m_applied;
    QPointer<QWidget> m_control;
    bool m_targetsBrowser = false;
};

} // namespace vosk
