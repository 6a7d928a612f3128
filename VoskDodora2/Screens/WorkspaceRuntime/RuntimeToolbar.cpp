/*
 * Builds the runtime's toolbar widgets from a snapshot of the workspace. lookOf() gathers the
 * state into a Look, the arrangement turns that into an ordered list of items with placements, and
 * make() creates a widget for each item that has one and sorts it into leading, principal or
 * trailing. Taps go the other way, through act(), to the workspace's RuntimeToolbarActions, which
 * is made on first use and lives as the workspace's child.
 */
#include "Screens/WorkspaceRuntime/RuntimeToolbar.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/RuntimeToolbarActions.h"
#include "Core/Simulators/SimulatorSessionControls.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/WorkspaceRuntime/BrowserPublishControl.h"
#include "Screens/WorkspaceRuntime/RuntimeShowHide.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QMenu>
#include <QPointer>

namespace vosk::RuntimeToolbar {

namespace {

using RuntimeToolbarArrangement::Item;
using RuntimeToolbarArrangement::Placement;

constexpr int fixedSpace = 8;

// Null both when no lookup is installed and when the lookup has no session for the current chat;
// callers treat the two alike.
SimulatorSessionControls* sessionOf(ProjectWorkspaceView& workspace)
{
    const auto& lookup = workspace.pieces().runtime.simulatorSession;
    return lookup ? lookup(workspace.state().chatID()) : nullptr;
}

QWidget* spacer()
{
    auto* gap = new QWidget;
    gap->setFixedSize(fixedSpace, 1);
    return gap;
}

// Each action finds the workspace's actions at the tap, while the workspace lives.
std::function<void()> act(ProjectWorkspaceView& workspace, void (RuntimeToolbarActions::*step)())
{
    // The step is a member pointer, so one helper serves all the plain buttons and menu entries.
    // Neither the actions object nor a session is captured, which lets a button outlive the
    // workspace and then do nothing.
    return [owner = QPointer<ProjectWorkspaceView>(&workspace), step] {
        if (owner)
            (actions(*owner).*step)();
    };
}

QWidget* button(const QString& title, const QString& symbol, bool isDisabled, std::function<void()> action)
{
    return new VoskToolbarIconButton(title, symbol, false, isDisabled, false, false, std::move(action));
}

QWidget* simulatorMore(ProjectWorkspaceView& workspace, bool hasSession)
{
    auto* more = new VoskToolbarIconButton(QObject::tr("More"), QStringLiteral("ellipsis"), false, !hasSession, false,
                                           false, {});
    // The button owns the menu, and the menu is the context of its entries' connections, so the
    // whole set goes when the toolbar is rebuilt and the button deleted.
    auto* menu = new QMenu(more);
    const auto add = [&](const QString& title, const QString& symbol, void (RuntimeToolbarActions::*step)()) {
        QAction* entry = menu->addAction(SystemSymbols::icon(symbol), title);
        QObject::connect(entry, &QAction::triggered, menu, act(workspace, step));
    };
    add(QObject::tr("Shake"), QStringLiteral("iphone.gen3.radiowaves.left.and.right"), &RuntimeToolbarActions::shake);
    add(QObject::tr("Lock"), QStringLiteral("lock"), &RuntimeToolbarActions::pressLock);
    add(QObject::tr("Erase This Simulator…"), QStringLiteral("trash"), &RuntimeToolbarActions::askToErase);
    more->setMenu(menu);
    more->setPopupMode(QToolButton::InstantPopup);
    // The menu shows no indicator.
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    return more;
}

QWidget* appearance(ProjectWorkspaceView& workspace, const Look& look)
{
    // The title and symbol name the mode a tap leads to, not the present one: a dark simulator
    // offers "Light mode" with a sun. Without a session the button reads "Dark mode" and is
    // disabled, as it also is while a change is under way.
    const bool dark = look.hasSimulatorSession && look.isSimulatorDark;
    return new VoskToolbarIconButton(dark ? QObject::tr("Light mode") : QObject::tr("Dark mode"),
                                     dark ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.fill"),
                                     look.isChangingAppearance, look.isChangingAppearance || !look.hasSimulatorSession,
                                     false, false, act(workspace, &RuntimeToolbarActions::toggleAppearance));
}

QWidget* madeElsewhere(ProjectWorkspaceView& workspace, const WorkspacePieces::RuntimeToolbarControls::Maker& maker,
                       bool inColumn)
{
    // An empty maker gives null, which make() takes as no control, so a piece that is not
    // installed simply leaves its place out.
    return maker ? maker(workspace, inColumn) : nullptr;
}

// Turns one arranged item into a new widget, or null when its maker is empty. Closing and going
// back from the simulator run the same step and differ just in title and symbol, as do going back
// from and hiding the browser.
QWidget* control(ProjectWorkspaceView& workspace, const Look& look, Item item)
{
    const WorkspacePieces::RuntimeToolbarControls& others = workspace.pieces().runtimeToolbarControls;
    const bool inColumn = look.arrangement.inColumn;
    const bool noSession = !look.hasSimulatorSession;
    switch (item) {
    case Item::closeSimulator:
        return button(QObject::tr("Close simulator"), QStringLiteral("xmark"), false,
                      act(workspace, &RuntimeToolbarActions::closeSimulator));
    case Item::backFromSimulator:
        return button(QObject::tr("Back from simulator"), QStringLiteral("chevron.left"), false,
                      act(workspace, &RuntimeToolbarActions::closeSimulator));
    case Item::simulatorPicker:
        return madeElsewhere(workspace, others.simulatorPicker, inColumn);
    case Item::home:
        return button(QObject::tr("Home"), QStringLiteral("house.fill"), noSession,
                      act(workspace, &RuntimeToolbarActions::pressHome));
    case Item::rotate:
        return button(QObject::tr("Rotate"), QStringLiteral("rotate.right"), noSession,
                      act(workspace, &RuntimeToolbarActions::rotate));
    case Item::appearance:
        return appearance(workspace, look);
    case Item::simulatorMore:
        return simulatorMore(workspace, look.hasSimulatorSession);
    case Item::enterFullScreen:
        return button(QObject::tr("Enter full screen"), QStringLiteral("arrow.up.left.and.arrow.down.right"), noSession,
                      act(workspace, &RuntimeToolbarActions::enterFullScreen));
    case Item::closeBrowser:
        // Disabled while the agent holds the page. That makes the hold part of the look, so the
        // toolbar has to be refreshed when it changes.
        return button(QObject::tr("Close Browser"), QStringLiteral("xmark"), look.isBrowserHeldByAgent,
                      act(workspace, &RuntimeToolbarActions::closeBrowser));
    case Item::backFromBrowser:
        return button(QObject::tr("Back from the browser"), QStringLiteral("chevron.left"), false,
                      act(workspace, &RuntimeToolbarActions::backFromBrowser));
    case Item::browserLock:
        return madeElsewhere(workspace, others.browserLock, inColumn);
    case Item::browserReload:
        return madeElsewhere(workspace, others.browserReload, inColumn);
    case Item::browserMore:
        return madeElsewhere(workspace, others.browserMore, inColumn);
    // Both items come from the same maker, which is not told which of the two was arranged.
    case Item::publish:
    case Item::manage:
        return madeElsewhere(workspace, others.publish, inColumn);
    case Item::browserFullScreen:
        return madeElsewhere(workspace, others.browserFullScreen, inColumn);
    case Item::addressBar:
        return madeElsewhere(workspace, others.addressBar, inColumn);
    case Item::hideBrowser:
        return button(QObject::tr("Hide Browser"), QStringLiteral("sidebar.right"), false,
                      act(workspace, &RuntimeToolbarActions::backFromBrowser));
    case Item::fixedSpacer:
        return spacer();
    }
    return nullptr;
}

} // namespace

void install(WorkspacePieces& pieces)
{
    pieces.runtime.toolbarControls = [](ProjectWorkspaceView& workspace) {
        // The look is taken for use outside the column, and the three groups are flattened in
        // reading order: leading, then principal if there is one, then trailing. The placements
        // themselves are lost to the caller.
        Controls controls = make(workspace, lookOf(workspace, false));
        QList<QWidget*> all = controls.leading;
        if (controls.principal)
            all.append(controls.principal);
        all.append(controls.trailing);
        return all;
    };
}

// Reads everything the toolbar depends on at one moment, so that two looks can be compared without
// building a widget. The first call for a workspace also creates its actions, and with them its
// presentation, because the agent's hold is asked of the actions.
Look lookOf(ProjectWorkspaceView& workspace, bool inColumn)
{
    const WorkspaceState& state = workspace.state();
    SimulatorSessionControls* session = sessionOf(workspace);
    const auto& keeps = workspace.pieces().runtime.isPageWorthKeeping;
    Look look;
    RuntimeToolbarArrangement::Inputs& inputs = look.arrangement;
    inputs.inColumn = inColumn;
    inputs.showSimulator = state.showSimulator();
    inputs.isSimulatorAnnotationMode = state.isSimulatorAnnotationMode();
    inputs.hasSimulatorSession = session != nullptr;
    inputs.hasBrowserPage = BrowserSessions::shared().session(state.chatID()) != nullptr;
    inputs.isBrowserAnnotationMode = state.isBrowserAnnotationMode();
    // The order guards the call: the piece is asked about a page just when the chat has one and
    // the piece is installed.
    inputs.isPageWorthKeeping = inputs.hasBrowserPage && keeps && keeps(workspace);
    // Without a publish control there is nothing to show, so the repository is not looked up and
    // canPublish stays false. The look carries the repository's key and not merely the flag, so it
    // also tells one repository from another.
    if (workspace.pieces().runtimeToolbarControls.publish) {
        if (const std::optional<ScopedRepository> repository = BrowserPublishControl::pageRepository(workspace))
            look.publishRepositoryKey = repository->key;
    }
    inputs.canPublish = look.publishRepositoryKey.has_value();
    inputs.isSiteLive = state.isBrowserSiteLive();
    look.hasSimulatorSession = session != nullptr;
    look.isSimulatorDark = session && session->isDark();
    look.isChangingAppearance = state.isChangingRemoteAppearance();
    look.isBrowserHeldByAgent = actions(workspace).isBrowserHeldByAgent();
    return look;
}

// Makes fresh widgets on every call and keeps none of them; the caller takes them over. Within a
// group they stand in the order the arrangement lists them.
Controls make(ProjectWorkspaceView& workspace, const Look& look)
{
    Controls controls;
    for (const RuntimeToolbarArrangement::Entry& entry : RuntimeToolbarArrangement::arrange(look.arrangement)) {
        QWidget* made = control(workspace, look, entry.item);
        // Skipped items leave no gap, since nothing is appended for them.
        if (!made)
            continue;
        switch (entry.placement) {
        case Placement::leading:
            controls.leading.append(made);
            break;
        case Placement::principal:
            controls.principal = made;
            break;
        case Placement::trailing:
            controls.trailing.append(made);
            break;
        }
    }
    return controls;
}

RuntimeToolbarActions& actions(ProjectWorkspaceView& workspace)
{
    // As with the presentation, the child found under the workspace is the cache. Searching direct
    // children alone keeps an object deeper in the widget tree from being taken for it.
    if (auto* made = workspace.findChild<RuntimeToolbarActions*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    RuntimeToolbarActions::Services services;
    services.browsers = &BrowserSessions::shared();
    // The session is looked up at each call instead of being stored, so the actions follow the
    // workspace to another chat or a newly attached simulator, and get null once the workspace has
    // gone.
    services.simulatorSession = [owner = QPointer<ProjectWorkspaceView>(&workspace)]() -> SimulatorSessionControls* {
        return owner ? sessionOf(*owner) : nullptr;
    };
    services.afterClosingAnimation = [owner = QPointer<ProjectWorkspaceView>(&workspace)](std::function<void()> done) {
        if (owner)
            RuntimeShowHide::afterClosingAnimation(*owner, std::move(done));
    };
    // The presentation is passed by reference and made here if it does not exist yet. Both objects
    // are children of the workspace, so neither needs deleting by hand.
    return *new RuntimeToolbarActions(workspace.state(), RuntimeShowHide::presentation(workspace), std::move(services),
                                      &workspace);
}

} // namespace vosk::RuntimeToolbar
