#pragma once

#include "Core/WorkspaceRuntime/BrowserToolbarFaces.h"

#include <functional>

class QMenu;
class QWidget;

namespace vosk {

class ProjectWorkspaceView;
class VoskToolbarIconButton;
class WebPageSession;
struct WorkspacePieces;

// The small controls of the browser's toolbar, each bound to the chat's
// page: it redraws whenever the page's published state changes and acts on
// the page at the tap. What they show is BrowserToolbarFaces'. A control
// outlives its page harmlessly: it then shows and does nothing. Main thread.
namespace BrowserToolbarControls {

// The runtime toolbar's browser controls (lock, reload, More, full screen,
// the address bar), for the chat's page of each workspace.
void install(WorkspacePieces& pieces);

// The browser's full-screen control: only with a page over the chat, the
// keyboard goes and the runtime fills the screen.
void enterFullScreen(ProjectWorkspaceView& workspace);

BrowserToolbarFaces::Page pageOf(const WebPageSession* session);

// "Browser" with the globe, prominent with a page open unless deferred; its
// object name is the globe identifier, which its hold menu looks for.
VoskToolbarIconButton* makeGlobe(WebPageSession* session, bool defersProminence, std::function<void()> action,
    QWidget* parent);
// The globe's hold menu ("End Browser Session"), an invisible widget to put
// beside the globe in the same toolbar.
QWidget* makeGlobeHoldMenu(WebPageSession* session, bool canEnd, std::function<void()> onEnd, QWidget* parent);
// Takes the page back from the agent, or gives it back.
VoskToolbarIconButton* makeLock(WebPageSession* session, QWidget* parent);
VoskToolbarIconButton* makeReload(WebPageSession* session, QWidget* parent);
VoskToolbarIconButton* makeFullScreen(WebPageSession* session, std::function<void()> action, QWidget* parent);
// "More": what addPageItems adds for the page as the menu opens,
// orientation, viewport and, in a section of its own, "Close Browser".
VoskToolbarIconButton* makeMore(WebPageSession* session, bool canClose, std::function<void()> onClose,
    QWidget* parent, std::function<void(QMenu& menu)> addPageItems = {});
// The compact address bar, as wide as the toolbar leaves it.
QWidget* makeAddressBar(WebPageSession& session, QWidget* parent);
// "Hide Browser", in the primary colour.
VoskToolbarIconButton* makeHideBrowser(std::function<void()> action, QWidget* parent);

// The screenshot sections of the composer's attachment menu: "Annotate" and
// the screenshot, added to the menu; disabled as their faces say.
void addPageMenuSection(QMenu& menu, WebPageSession* session, bool canAttach, std::function<void()> onScreenshot,
    std::function<void()> onAnnotate);
void addSimulatorMenuSection(QMenu& menu, bool canAttach, std::function<void()> onScreenshot,
    std::function<void()> onAnnotate);

} // namespace BrowserToolbarControls
} // namespace vosk
