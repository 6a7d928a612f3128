/*
 * Keeps the composer's input bar and its leading control in step with the workspace. Every state
 * or processing change runs follow(), which takes a snapshot, has ComposerRuntimeControls work out
 * the values and passes on the differences from the last applied ones. Button taps go the other
 * way, to the simulator's captures or to the browser hook. The bar may replace its leading
 * control, so follow() also tracks which control it last served.
 */
#include "Screens/WorkspaceRuntime/SimulatorComposerControls.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/SimulatorCaptureRules.h"
#include "Core/WorkspaceRuntime/SimulatorCaptures.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ComposerLeadingControl.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QMenu>

namespace vosk {

namespace {

ComposerRuntimeControls::Snapshot composerSnapshotOf(const WorkspaceState& state)
{
    ComposerRuntimeControls::Snapshot s;
    s.showSimulator = state.showSimulator();
    s.isBrowserOverlayPresented = state.isBrowserOverlayPresented();
    s.chatHasBrowserPage = state.chatHasBrowserPage();
    s.isSideBySide = state.isSideBySide();
    s.isBrowserComposerRevealed = state.isBrowserComposerRevealed();
    s.showsRuntimeColumn = state.showsRuntimeColumn();
    s.isBrowserAnnotationMode = state.isBrowserAnnotationMode();
    s.isSimulatorAnnotationMode = state.isSimulatorAnnotationMode();
    s.isCaptureRunning = state.isSimulatorScreenshotCaptureAnimating();
    return s;
}

} // namespace

SimulatorComposerControls::SimulatorComposerControls(WorkspaceState& state, ChatScreen& screen,
                                                     ChatViewModel& viewModel, SimulatorCaptures& captures,
                                                     Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_screen(&screen)
    , m_viewModel(viewModel)
    , m_captures(captures)
    , m_hooks(std::move(hooks))
{
    connect(&m_state, &WorkspaceState::changed, this, &SimulatorComposerControls::follow);
    connect(&m_viewModel, &ChatViewModel::isProcessingChanged, this, &SimulatorComposerControls::follow);
    // The signals report later changes only, so the present state is applied by hand once.
    follow();
}

void SimulatorComposerControls::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
    // The page menu is given anew.
    m_control.clear();
    // With m_control cleared, the existing leading control counts as new, so it gets its actions
    // and page menu again even when no value has changed.
    follow();
}

void SimulatorComposerControls::addScreenMenuEntries(QMenu& menu)
{
    QPointer<SimulatorCaptures> captures(&m_captures);
    QAction* screenshot = menu.addAction(SystemSymbols::icon(QStringLiteral("camera.viewfinder")),
                                         QStringLiteral("Screenshot Simulator"));
    connect(screenshot, &QAction::triggered, &m_captures, [captures] {
        if (captures)
            captures->startScreenshot();
    });
    QAction* annotate = menu.addAction(SystemSymbols::icon(QStringLiteral("pencil.and.outline")), QStringLiteral("Annotate"));
    connect(annotate, &QAction::triggered, &m_captures, [captures] {
        if (captures)
            captures->toggleAnnotation();
    });
    // Asked each time the menu opens: a capture or a turn may have begun or
    // ended since the menu was built.
    const auto offerWhenAttachable = [this, screenshot, annotate] {
        const bool canAttach = SimulatorCaptureRules::canAttach(m_state.isSimulatorScreenshotCaptureAnimating(),
                                                                m_viewModel.isProcessing(),
                                                                m_viewModel.pendingAttachments().size());
        screenshot->setEnabled(canAttach);
        annotate->setEnabled(canAttach);
    };
    // Also set right away, as a menu that is filled while it opens may have sent aboutToShow
    // already.
    offerWhenAttachable();
    // The screenshot action is the connection's context: when the menu drops its entries the
    // connection goes too, so refilling the same menu does not pile up handlers for deleted
    // actions.
    connect(&menu, &QMenu::aboutToShow, screenshot, offerWhenAttachable);
}

// The composer is told only what changed: each switch of its runtime
// buttons builds its leading control anew, which then gets everything.
void SimulatorComposerControls::follow()
{
    // Without a screen or a bar nothing is recorded as applied, so the next change tries again in
    // full.
    ChatInputBar* bar = m_screen ? m_screen->inputBar() : nullptr;
    if (!bar)
        return;
    const ComposerRuntimeControls::Values values = ComposerRuntimeControls::values(composerSnapshotOf(m_state));
    // Kept for annotationTapped(), which runs later and must act on the target the button was
    // showing.
    m_targetsBrowser = values.targetsBrowser;
    // The simulator's menu is filled by this class and is there in any case; the browser's exists
    // only when its hook was given.
    const bool hasPageMenu = values.pageMenu == ComposerRuntimeControls::PageMenu::simulatorScreen
        || (values.pageMenu == ComposerRuntimeControls::PageMenu::browserPage && m_hooks.browserPageMenu);
    // On the first pass m_applied is empty, so the bar is told everything. A later pass with equal
    // values skips this call and so leaves the leading control standing.
    if (!m_applied || m_applied->showsRuntimeButtons != values.showsRuntimeButtons
        || m_applied->pageMenu != values.pageMenu)
        bar->setShowSimulator(values.showsRuntimeButtons, hasPageMenu);
    if (!m_applied || m_applied->isAnnotationMode != values.isAnnotationMode)
        bar->setAnnotationMode(values.isAnnotationMode);

    // Fetched only after setShowSimulator(), which can build another control; a pointer taken
    // earlier could be to the old one.
    auto* control = qobject_cast<ComposerLeadingControl*>(bar->leadingControl());
    if (!control)
        return;
    // m_control turns null when its control is destroyed, so a replacement is seen as new even if
    // it were given the same address.
    const bool isNewControl = control != m_control;
    if (isNewControl) {
        m_control = control;
        // The control's present actions are read, two are replaced and the set is given back, so
        // callbacks that others put there survive.
        ComposerLeadingControl::Actions actions = control->actions();
        actions.onCameraTap = [this] { m_captures.startScreenshot(); };
        actions.onAnnotationTap = [this] { annotationTapped(); };
        control->setActions(std::move(actions));
    }
    // m_applied may be read without a check here: a control that is not new was served by an
    // earlier pass, and that pass stored its values at the end.
    if (isNewControl || m_applied->showsRuntimeButtons != values.showsRuntimeButtons)
        control->setShowSimulator(values.showsRuntimeButtons);
    if (isNewControl || m_applied->isAnnotationMode != values.isAnnotationMode)
        control->setAnnotationMode(values.isAnnotationMode);
    if (isNewControl || m_applied->isControlDisabled != values.isControlDisabled)
        control->setSimulatorControlDisabled(values.isControlDisabled);
    // Compared with m_placedMenu and not with m_applied, as the menu belongs to one control and is
    // recorded where it is placed.
    if (isNewControl || m_placedMenu != values.pageMenu)
        placePageMenu(values.pageMenu);
    m_applied = values;
}

void SimulatorComposerControls::placePageMenu(ComposerRuntimeControls::PageMenu menu)
{
    auto* control = qobject_cast<ComposerLeadingControl*>(m_control.data());
    if (!control)
        return;
    m_placedMenu = menu;
    switch (menu) {
    case ComposerRuntimeControls::PageMenu::simulatorScreen:
        control->setPageMenu([this](QMenu& shown) { addScreenMenuEntries(shown); });
        return;
    case ComposerRuntimeControls::PageMenu::browserPage:
        control->setPageMenu(m_hooks.browserPageMenu);
        return;
    case ComposerRuntimeControls::PageMenu::none:
        control->setPageMenu({});
        return;
    }
}

// One button serves both runtimes. For the simulator it toggles drawing on and off; for the
// browser it can only finish, and without a hook the tap does nothing.
void SimulatorComposerControls::annotationTapped()
{
    if (!m_targetsBrowser) {
        m_captures.toggleAnnotation();
        return;
    }
    if (m_hooks.finishBrowserAnnotation)
        m_hooks.finishBrowserAnnotation();
}

} // namespace vosk
