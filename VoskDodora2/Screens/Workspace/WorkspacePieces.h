#pragma once

#include "Core/ChatFileLinks/ChatFileDestination.h"
#include "Core/ChatFileLinks/ChatLinkedColumn.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Workspace/WorkspaceRequests.h"

#include <QString>

#include <functional>

class QWidget;

namespace vosk {

class ChatViewModel;
class ComposerAccessoryStack;
class ProjectWorkspaceView;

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

    // The runtime (the chat's browser page and its simulator), which the
    // workspace reaches only through these.
    struct Runtime {
        std::function<void(ProjectWorkspaceView& workspace, bool presented, const QString& reason)>
            setBrowserPresented;
        std::function<void(ProjectWorkspaceView& workspace)> hideSimulator;
        std::function<void(ProjectWorkspaceView& workspace)> showBrowser;
        std::function<void(ProjectWorkspaceView& workspace, const WebRunTarget& target)> startWebRun;
        std::function<void(ProjectWorkspaceView& workspace, const SimulatorSessionStore::SimulatorRunTarget& target)>
            startSimulatorRun;
    };
    Runtime runtime;

    // The pieces of the application's workspace, one line for each part.
    static WorkspacePieces installed();
};

} // namespace vosk
