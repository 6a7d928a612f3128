#pragma once

#include "Core/ChatFileLinks/ChatFileDestination.h"
#include "Core/ChatFileLinks/ChatLinkedColumn.h"

#include <QString>

#include <functional>
#include <optional>

namespace vosk {

class RoadmapViewings;
class WorkspaceState;

// What opens and closes the workspace's side column apart from the
// runtime: a linked file or the artifacts, the changes, the roadmap. Each
// column clears whatever else would take the side column; the layout
// animates every change with the workspace's spring.
class WorkspaceColumns {
public:
    // The runtime's own steps, which the runtime fills in; without them the
    // state alone is put right.
    struct RuntimeHooks {
        // Hides the simulator and counts the runtime as closed for the reason.
        std::function<void(const QString& reason)> hideSimulator;
        // Presents or dismisses the browser for the reason.
        std::function<void(bool isPresented, const QString& reason)> setBrowserPresented;
    };
    struct Hooks {
        RuntimeHooks runtime;
        // Starts a refresh of the workspace's uncommitted changes.
        std::function<void()> refreshChanges;
        // Whether the app still has a project of the id.
        std::function<bool(const QString& projectID)> projectExists;
        // Opens another chat in the window of the scene.
        std::function<void(const QString& chatID, const std::optional<QString>& sceneID)> openChat;
    };

    WorkspaceColumns(WorkspaceState& state, RoadmapViewings& viewings, Hooks hooks);

    // False, changing nothing, unless the workspace is side by side.
    bool openLinkAsColumn(const ChatFileDestination& destination);
    void showLinkedColumn(ChatLinkedColumn column);
    void closeLinkedColumn();
    void showChangesColumn();
    // Refreshes the changes once, only when the column was shown.
    void closeChangesColumn();
    // The roadmap takes the side column from every other column.
    void presentRoadmapColumn();
    // Ends the visit too; nothing when the column is not shown.
    void closeRoadmapColumn();

    // The linked column's actions.
    // The Files pane shows the file in place of the column.
    void openInFiles(const ChatFileTarget& target);
    // The chat shown only closes the column; another opens in this window.
    void openChatFromColumn(const QString& chatID);

private:
    // The simulator and the browser leave the side column, "dismissed".
    void hideRuntime();

    WorkspaceState& m_state;
    RoadmapViewings& m_viewings;
    Hooks m_hooks;
};

} // namespace vosk
