#pragma once

#include "Core/ChatFileLinks/ChatFileDestination.h"
#include "Core/ChatFileLinks/ChatLinkedColumn.h"
#include "Core/RunConfiguration/RepoType.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Workspace/WorkspaceRequests.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vosk {

class ChatViewModel;
class ComposerAccessoryStack;
class ProjectWorkspaceView;
class SimulatorSessionControls;

// What the other parts of the workspace build into it. The workspace asks
// for each when it needs it; an empty piece leaves its place empty (a side
// column shows the window background, the composer the chat's own bars).
struct WorkspacePieces {
    // Makes a side column's content; the workspace owns what it gets.
    using ColumnMaker = std::function<QWidget*(ProjectWorkspaceView& workspace, QWidget* parent)>;
    // Joins the workspace once it is built (sheets, toolbar, menus,
    // notifications): what it makes hangs off the workspace and follows its
    // state.
    using Attachment = std::function<void(ProjectWorkspaceView& workspace)>;

    ColumnMaker runtimeColumn;
    ColumnMaker changesColumn;
    ColumnMaker roadmapColumn;
    std::function<QWidget*(ProjectWorkspaceView& workspace, const ChatLinkedColumn& column, QWidget* parent)>
        linkedColumn;
    // Opens a chat's file link in the linked column; false when it declines.
    std::function<bool(ProjectWorkspaceView& workspace, const ChatFileDestination& destination)> openLinkInColumn;
    // Opens the roadmap from the transcript's cards, at the item when one is named.
    std::function<void(ProjectWorkspaceView& workspace, const std::optional<QString>& itemID)> openRoadmap;
    // The bars over the composer.
    std::function<ComposerAccessoryStack*(ProjectWorkspaceView& workspace, ChatViewModel& viewModel)> accessoryStack;

    Attachment sheets;
    Attachment notifications;
    Attachment attachmentMenu;
    Attachment toolbar;
    Attachment commands;
    Attachment roadmapSurface;
    // The runtime's layers over the chat side (the browser layer, its pull
    // tab, its swipe-back edge and its dismiss overlay): children of the
    // workspace's chat column, raised above its panes.
    Attachment runtimeLayers;
    // The runtime's own parts that follow the workspace: the simulator drawn
    // over the chat while the screen is not side by side (where no side
    // column can show it), the page's menu commands.
    Attachment runtimePane;

    // The runtime (the chat's browser page and its simulator), which the
    // workspace reaches only through these.
    struct Runtime {
        std::function<void(ProjectWorkspaceView& workspace, bool presented, const QString& reason)>
            setBrowserPresented;
        std::function<void(ProjectWorkspaceView& workspace)> hideSimulator;
        // Closes the simulator's column after its closing animation and
        // reports the runtime closed for the reason.
        std::function<void(ProjectWorkspaceView& workspace, const QString& reason)> closeSimulatorColumn;
        std::function<void(ProjectWorkspaceView& workspace)> showBrowser;
        std::function<void(ProjectWorkspaceView& workspace, const WebRunTarget& target)> startWebRun;
        std::function<void(ProjectWorkspaceView& workspace, const SimulatorSessionStore::SimulatorRunTarget& target)>
            startSimulatorRun;
        std::function<void(ProjectWorkspaceView& workspace, const SimulatorSessionStore::SimulatorRunTarget& target)>
            startRemoteSimulatorRun;
        // The workspace is on screen: a shown simulator whose run ended meanwhile starts again.
        std::function<void(ProjectWorkspaceView& workspace)> simulatorAppeared;
        // Makes the chat's browser the visible runtime for a run of the type.
        std::function<void(ProjectWorkspaceView& workspace, RepoType type)> showWebPage;
        // Opens a published site's preview at the address in the chat's browser.
        std::function<void(ProjectWorkspaceView& workspace, const PendingPreviewOpen& open)> openPreviewPage;
        // The runtime's toolbar controls for the workspace's own bar, while
        // the runtime covers the chat.
        std::function<QList<QWidget*>(ProjectWorkspaceView& workspace)> toolbarControls;
        // The bar's Browser button over the chat's page, with its hold menu;
        // open brings the browser up. Empty: a plain button.
        std::function<QList<QWidget*>(ProjectWorkspaceView& workspace, std::function<void()> open)> browserButton;
        // Whether a running chat or run holds the chat's page (the bar then
        // offers its lock). Empty: never.
        std::function<bool(ProjectWorkspaceView& workspace)> isPageWorthKeeping;
        // The simulator session attached to the chat, if any. Empty: none.
        std::function<SimulatorSessionControls*(const QString& chatID)> simulatorSession;
        // Slides the browser layer over the chat (narrow layouts) to
        // presented or away, from a velocity in points per second; settled
        // runs once it rests. Empty: the layer rests at once.
        std::function<void(ProjectWorkspaceView& workspace, bool presented, double velocity, std::function<void()> settled)>
            slideBrowserLayer;
    };
    Runtime runtime;

    // What the runtime column shows below its toolbar: the chat's page or
    // its simulator. An empty one leaves the window background.
    struct RuntimeColumnContents {
        ColumnMaker browser;
        ColumnMaker simulator;
    };
    RuntimeColumnContents runtimeContents;

    // Controls of the runtime's toolbar that other parts make, for the
    // runtime's side column (inColumn) or for the workspace's bar. An empty
    // maker leaves its control out.
    struct RuntimeToolbarControls {
        using Maker = std::function<QWidget*(ProjectWorkspaceView& workspace, bool inColumn)>;
        Maker simulatorPicker;
        Maker browserLock;
        Maker browserReload;
        Maker browserMore;
        Maker browserFullScreen;
        Maker addressBar;
        // "Publish", or "Manage" once the site is live.
        Maker publish;
    };
    RuntimeToolbarControls runtimeToolbarControls;
};

} // namespace vosk
