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
// chat, disabled while a capture runs, and the page menu that ends the
// attachment menu: the simulator's screen menu while the simulator stands
// beside the chat, the browser's page menu while the composer acts on the
// page. Main thread only.
class SimulatorComposerControls final : public QObject {
    Q_OBJECT

public:
    // What the browser's part gives the composer; each may be empty.
    struct Hooks {
        // The done button while the person draws over the browser page.
        std::function<void()> finishBrowserAnnotation;
        // The browser's page menu ("Screenshot Webpage", "Annotate").
        std::function<void(QMenu& menu)> browserPageMenu;
    };

    SimulatorComposerControls(WorkspaceState& state, ChatScreen& screen, ChatViewModel& viewModel,
                              SimulatorCaptures& captures, Hooks hooks, QObject* parent = nullptr);

    void setHooks(Hooks hooks);
    // The screen menu's entries ("Screenshot Simulator", "Annotate").
    void addScreenMenuEntries(QMenu& menu);

private:
    void follow();
    void placePageMenu(ComposerRuntimeControls::PageMenu menu);
    void annotationTapped();

    WorkspaceState& m_state;
    QPointer<ChatScreen> m_screen;
    ChatViewModel& m_viewModel;
    SimulatorCaptures& m_captures;
    Hooks m_hooks;
    // What the composer was last given, and which leading control got it.
    std::optional<ComposerRuntimeControls::Values> m_applied;
    QPointer<QWidget> m_control;
    // The page menu the current leading control was given.
    ComposerRuntimeControls::PageMenu m_placedMenu = ComposerRuntimeControls::PageMenu::none;
    bool m_targetsBrowser = false;
};

} // namespace vosk
