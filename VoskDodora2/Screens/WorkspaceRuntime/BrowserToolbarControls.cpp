/*
 * Builds the browser's toolbar buttons, menus and address bar and hands their makers to the
 * workspace's pieces. A button takes a snapshot of the page with pageOf, has BrowserToolbarFaces
 * turn it into a face, and does so again when the session signals a change; taps act on the
 * session itself, whose next change brings the new face. Menus are instead filled afresh as they
 * open. Sessions and workspaces are held through QPointer in the actions that run later, so these
 * do nothing once their target is gone.
 */
#include "Screens/WorkspaceRuntime/BrowserToolbarControls.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/RuntimeToolbarActions.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/WorkspaceRuntime/BrowserLayer.h"
#include "Screens/WorkspaceRuntime/BrowserPublishControl.h"
#include "Screens/WorkspaceRuntime/RuntimeToolbar.h"
#include "Screens/Browser/BrowserAddressBar.h"
#include "Views/Bridges/ToolbarButtonHoldMenu.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>

namespace vosk::BrowserToolbarControls {

namespace {

using BrowserToolbarFaces::Face;

// Prominence is no part of a face, so it comes in separately; the globe is the one button here
// that passes it.
VoskToolbarIconButton::Fields fieldsOf(const Face& face, bool isProminent = false)
{
    VoskToolbarIconButton::Fields fields;
    fields.title = face.title;
    fields.systemImage = face.symbol;
    fields.isDisabled = !face.isEnabled;
    fields.isProminent = isProminent;
    return fields;
}

using FieldsOf = std::function<VoskToolbarIconButton::Fields(const BrowserToolbarFaces::Page& page)>;

// A button whose fields follow the page; without a page it shows the
// faces of a blank one.
VoskToolbarIconButton* makeFollowing(WebPageSession* session, FieldsOf fieldsOf, std::function<void()> action,
    QWidget* parent)
{
    // The same function gives the first look and each later one, so a button made in the middle of
    // a page's life starts out right without waiting for a signal.
    const VoskToolbarIconButton::Fields first = fieldsOf(pageOf(session));
    auto* button = new VoskToolbarIconButton(first.title, first.systemImage, false, first.isDisabled,
        first.usesMonochromeSymbol, first.isProminent, std::move(action), parent);
    if (session) {
        // The button is the connection's context, so deleting it ends the updates. The plain
        // session pointer is used only while that session is emitting.
        QObject::connect(session, &WebPageSession::changed, button, [button, session, fieldsOf] {
            button->setFields(fieldsOf(pageOf(session)));
        });
    }
    return button;
}

// Runs the action on the page while it is there.
std::function<void()> onPage(WebPageSession* session, std::function<void(WebPageSession& page)> action)
{
    // QPointer turns null when the session is deleted, and a null session passed in gives an
    // action that does nothing, so callers need no check of their own.
    return [page = QPointer<WebPageSession>(session), action = std::move(action)] {
        if (page)
            action(*page);
    };
}

void addFace(QMenu& menu, const Face& face, std::function<void()> action)
{
    QAction* item = menu.addAction(SystemSymbols::icon(face.symbol), face.title);
    item->setEnabled(face.isEnabled);
    // An empty action is allowed: the item is then shown but a choice of it has no effect.
    QObject::connect(item, &QAction::triggered, &menu, [action = std::move(action)] {
        if (action)
            action();
    });
}

void addSection(QMenu& menu, const std::vector<Face>& faces, std::function<void()> onScreenshot,
    std::function<void()> onAnnotate)
{
    // The faces come in a fixed order, annotate first and screenshot second, while the parameters
    // come the other way round. Keep the pairs together when changing either. A list of fewer than
    // two faces makes at() throw.
    menu.addSeparator();
    addFace(menu, faces.at(0), std::move(onAnnotate));
    addFace(menu, faces.at(1), std::move(onScreenshot));
}

void fillMore(QMenu& menu, WebPageSession* session, bool canClose, const std::function<void()>& onClose,
    const std::function<void(QMenu& menu)>& addPageItems)
{
    // The menu is emptied and built again on each call, otherwise every opening would add the
    // items once more. The caller's own items go in first and so stand at the top.
    menu.clear();
    if (addPageItems)
        addPageItems(menu);
    const BrowserToolbarFaces::Page page = pageOf(session);
    for (const BrowserToolbarFaces::MoreEntry& entry : BrowserToolbarFaces::moreMenu(page, canClose)) {
        switch (entry.item) {
        case BrowserToolbarFaces::MoreItem::orientation:
            // Desktop and phone keep separate turn flags: at desktop size the stage turns,
            // otherwise the page goes to landscape or back. The viewport is read at the tap, so
            // turning one leaves the other's flag as it was.
            addFace(menu, entry.face, onPage(session, [](WebPageSession& shown) {
                if (shown.viewport() == WebPageViewport::desktop)
                    shown.setStageTurned(!shown.isStageTurned());
                else
                    shown.setLandscape(!shown.isLandscape());
            }));
            break;
        case BrowserToolbarFaces::MoreItem::viewport:
            // Desktop goes to phone; any other viewport goes to desktop.
            addFace(menu, entry.face, onPage(session, [](WebPageSession& shown) {
                shown.setViewport(shown.viewport() == WebPageViewport::desktop ? WebPageViewport::phone
                                                                               : WebPageViewport::desktop);
            }));
            break;
        case BrowserToolbarFaces::MoreItem::close:
            menu.addSeparator();
            addFace(menu, entry.face, onClose);
            break;
        }
    }
}

// Null when the chat has no session. The button makers accept that and show a blank page's faces;
// the address bar does not.
WebPageSession* chatPage(ProjectWorkspaceView& workspace)
{
    return BrowserSessions::shared().session(workspace.state().chatID());
}

// Without a browser layer there is nothing to keep, so this is false and the callers, which pass
// its negation, allow closing or ending.
bool keepsPage(ProjectWorkspaceView& workspace)
{
    BrowserLayer* layer = BrowserLayer::of(workspace);
    return layer && layer->isPageWorthKeeping();
}

} // namespace

// Each maker looks up the chat's page when it is called, so a control stays bound to the session
// found then. The widgets are made without a parent, and whoever calls the maker has to take them
// over.
void install(WorkspacePieces& pieces)
{
    WorkspacePieces::RuntimeToolbarControls& controls = pieces.runtimeToolbarControls;
    controls.browserLock = [](ProjectWorkspaceView& workspace, bool) -> QWidget* {
        return makeLock(chatPage(workspace), nullptr);
    };
    controls.browserReload = [](ProjectWorkspaceView& workspace, bool) -> QWidget* {
        return makeReload(chatPage(workspace), nullptr);
    };
    controls.browserMore = [](ProjectWorkspaceView& workspace, bool) -> QWidget* {
        QPointer<ProjectWorkspaceView> owner(&workspace);
        // Whether closing is allowed is settled here, as the control is made, and not asked again
        // when the menu opens.
        return makeMore(chatPage(workspace), !keepsPage(workspace), [owner] {
            if (owner)
                RuntimeToolbar::actions(*owner).closeBrowser();
        }, nullptr, [owner](QMenu& menu) {
            if (owner)
                BrowserPublishControl::addPreviewItem(menu, *owner);
        });
    };
    controls.browserFullScreen = [](ProjectWorkspaceView& workspace, bool) -> QWidget* {
        QPointer<ProjectWorkspaceView> owner(&workspace);
        return makeFullScreen(chatPage(workspace), [owner] {
            if (owner)
                enterFullScreen(*owner);
        }, nullptr);
    };
    pieces.runtime.browserButton = [](ProjectWorkspaceView& workspace, std::function<void()> open) {
        QPointer<ProjectWorkspaceView> owner(&workspace);
        WebPageSession* page = chatPage(workspace);
        // The globe and its hold menu are returned as a pair because the menu finds the button by
        // object name. The layer to end is looked up at the choice, not captured, since it may
        // have come or gone by then.
        return QList<QWidget*>{makeGlobe(page, workspace.state().defersBrowserProminence(), std::move(open), nullptr),
            makeGlobeHoldMenu(page, !keepsPage(workspace), [owner] {
                if (BrowserLayer* layer = owner ? BrowserLayer::of(*owner) : nullptr)
                    layer->endSession(true);
            }, nullptr)};
    };
    controls.addressBar = [](ProjectWorkspaceView& workspace, bool) -> QWidget* {
        WebPageSession* page = chatPage(workspace);
        // makeAddressBar takes a reference, so a chat without a page gets no bar at all.
        if (!page)
            return nullptr;
        return makeAddressBar(*page, nullptr);
    };
}

void enterFullScreen(ProjectWorkspaceView& workspace)
{
    WorkspaceState& state = workspace.state();
    const WebPageSession* page = chatPage(workspace);
    // A presented layer is not enough: with no session, or a blank one, there is nothing to fill
    // the screen with, and the call changes nothing.
    if (!state.isBrowserOverlayPresented() || !page || page->isBlank())
        return;
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    // The flag bears the simulator's name but is the one set for the browser's page too.
    state.setSimulatorFullScreenPresented(true);
}

// Copies the state out, so the face functions work on plain values and never on the session.
// Without a session the default values stand for a blank page.
BrowserToolbarFaces::Page pageOf(const WebPageSession* session)
{
    BrowserToolbarFaces::Page page;
    if (!session)
        return page;
    page.isBlank = session->isBlank();
    page.isBusy = session->isBusy();
    page.viewport = session->viewport();
    page.isLandscape = session->isLandscape();
    page.isStageTurned = session->isStageTurned();
    page.isHeldByAgent = session->isHeldByAgent();
    page.isUnlockedByUser = session->isUnlockedByUser();
    return page;
}

// The accessibility description is not among the fields that makeFollowing refreshes, so the globe
// has a second connection to the same signal that keeps it in step with the face. defersProminence
// is fixed for the button's life.
VoskToolbarIconButton* makeGlobe(WebPageSession* session, bool defersProminence, std::function<void()> action,
    QWidget* parent)
{
    const auto globeFields = [defersProminence](const BrowserToolbarFaces::Page& page) {
        const BrowserToolbarFaces::Globe globe = BrowserToolbarFaces::globe(page, defersProminence);
        return fieldsOf(globe.face, globe.isProminent);
    };
    VoskToolbarIconButton* button = makeFollowing(session, globeFields, std::move(action), parent);
    button->setObjectName(BrowserToolbarFaces::globeIdentifier);
    const auto describe = [button, session = QPointer<WebPageSession>(session), defersProminence] {
        button->setAccessibleDescription(BrowserToolbarFaces::globe(pageOf(session), defersProminence).accessibilityValue);
    };
    describe();
    if (session)
        QObject::connect(session, &WebPageSession::changed, button, describe);
    return button;
}

// The returned widget has no size and serves only as the owner of the hold menu, which goes when
// it goes. On each page change the menu gets its action anew, or none when endAction offers
// nothing for the page.
QWidget* makeGlobeHoldMenu(WebPageSession* session, bool canEnd, std::function<void()> onEnd, QWidget* parent)
{
    auto* place = new QWidget(parent);
    place->setFixedSize(0, 0);
    place->setAccessibleName(QString());
    auto* holdMenu = new ToolbarButtonHoldMenu(place);
    const auto update = [holdMenu, session = QPointer<WebPageSession>(session), canEnd, onEnd] {
        std::optional<ToolbarButtonHoldMenu::Action> action;
        if (const std::optional<BrowserToolbarFaces::EndAction> end
            = BrowserToolbarFaces::endAction(pageOf(session), canEnd)) {
            action = ToolbarButtonHoldMenu::Action{end->face.title, end->subtitle, end->face.symbol, true,
                end->face.isEnabled};
        }
        holdMenu->update(BrowserToolbarFaces::globeIdentifier, QStringLiteral("Browser"), action, onEnd);
    };
    update();
    if (session)
        QObject::connect(session, &WebPageSession::changed, holdMenu, update);
    return place;
}

VoskToolbarIconButton* makeLock(WebPageSession* session, QWidget* parent)
{
    const auto lockFields = [](const BrowserToolbarFaces::Page& page) {
        return fieldsOf(BrowserToolbarFaces::lock(page).face);
    };
    // The choice between taking and giving back is made from the page's state at the tap, by the
    // same rule that draws the face: if lock() says unlocks, the flag is set to true, otherwise to
    // false.
    return makeFollowing(session, lockFields, onPage(session, [](WebPageSession& page) {
        page.setUnlockedByUser(BrowserToolbarFaces::lock(pageOf(&page)).unlocks);
    }), parent);
}

VoskToolbarIconButton* makeReload(WebPageSession* session, QWidget* parent)
{
    const auto reloadFields = [](const BrowserToolbarFaces::Page& page) {
        return fieldsOf(BrowserToolbarFaces::reload(page));
    };
    return makeFollowing(session, reloadFields, onPage(session, [](WebPageSession& page) { page.reload(); }), parent);
}

VoskToolbarIconButton* makeFullScreen(WebPageSession* session, std::function<void()> action, QWidget* parent)
{
    const auto fullScreenFields = [](const BrowserToolbarFaces::Page& page) {
        return fieldsOf(BrowserToolbarFaces::fullScreen(page));
    };
    // Unlike lock and reload, the action is not wrapped in onPage: it runs even when the session
    // is gone, so it has to check for a page itself, as enterFullScreen does.
    return makeFollowing(session, fullScreenFields, std::move(action), parent);
}

VoskToolbarIconButton* makeMore(WebPageSession* session, bool canClose, std::function<void()> onClose,
    QWidget* parent, std::function<void(QMenu& menu)> addPageItems)
{
    // The button has no action of its own; InstantPopup makes a press open the menu.
    auto* button = new VoskToolbarIconButton(QStringLiteral("More"), QStringLiteral("ellipsis"), false, false, false,
        false, nullptr, parent);
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    // Filling at aboutToShow shows the page as it is at that moment, so no connection to the
    // session's changes is needed.
    QObject::connect(menu, &QMenu::aboutToShow, menu,
        [menu, session = QPointer<WebPageSession>(session), canClose, onClose = std::move(onClose), addPageItems] {
            fillMore(*menu, session, canClose, onClose, addPageItems);
        });
    // A first filling, so the menu has its items before it is ever opened. onClose has been moved
    // into the connection above, hence the nullptr; the opening replaces these items with ones
    // that carry it.
    fillMore(*menu, session, canClose, nullptr, addPageItems);
    return button;
}

QWidget* makeAddressBar(WebPageSession& session, QWidget* parent)
{
    auto* bar = new BrowserAddressBar(session, true, parent);
    // The toolbar gives an expanding title view the room between its
    // controls, or a row of its own where that room is too small for it.
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return bar;
}

VoskToolbarIconButton* makeHideBrowser(std::function<void()> action, QWidget* parent)
{
    const Face face = BrowserToolbarFaces::hideBrowser();
    // Bound to no page, so the face never changes. The single true is the monochrome symbol flag;
    // disabled and prominent stay false.
    return new VoskToolbarIconButton(face.title, face.symbol, false, false, true, false, std::move(action), parent);
}

void addPageMenuSection(QMenu& menu, WebPageSession* session, bool canAttach, std::function<void()> onScreenshot,
    std::function<void()> onAnnotate)
{
    // Mind the order: both this and the simulator's section pass the screenshot action before the
    // annotate one, though the menu lists them the other way.
    addSection(menu, BrowserToolbarFaces::pageMenuSection(pageOf(session), canAttach), std::move(onScreenshot),
        std::move(onAnnotate));
}

void addSimulatorMenuSection(QMenu& menu, bool canAttach, std::function<void()> onScreenshot,
    std::function<void()> onAnnotate)
{
    addSection(menu, BrowserToolbarFaces::simulatorMenuSection(canAttach), std::move(onScreenshot),
        std::move(onAnnotate));
}

} // namespace vosk::BrowserToolbarControls
