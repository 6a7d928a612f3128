#pragma once

#include "Core/WorkspaceRuntime/RuntimeToolbarArrangement.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace vosk {

class ProjectWorkspaceView;
class RuntimeToolbarActions;
struct WorkspacePieces;

// The runtime's toolbar controls for one workspace, made fresh for each
// arrangement: in the runtime's side column, or on the workspace's own bar
// while the runtime covers the chat. Main thread.
namespace RuntimeToolbar {

struct Controls {
    QList<QWidget*> leading;
    QWidget* principal = nullptr;
    QList<QWidget*> trailing;
};

// What the controls show now; the controls are made again when it changes.
struct Look {
    RuntimeToolbarArrangement::Inputs arrangement;
    bool hasSimulatorSession = false;
    bool isSimulatorDark = false;
    bool isChangingAppearance = false;
    bool isBrowserHeldByAgent = false;
    // The repository whose publishing the publish control opens.
    std::optional<QString> publishRepositoryKey;

    bool operator==(const Look&) const = default;
};

// The workspace's bar gets the runtime's controls while it covers the chat.
void install(WorkspacePieces& pieces);

Look lookOf(ProjectWorkspaceView& workspace, bool inColumn);
Controls make(ProjectWorkspaceView& workspace, const Look& look);

// The workspace's toolbar actions, made on first use; they live as long as
// the workspace.
RuntimeToolbarActions& actions(ProjectWorkspaceView& workspace);

} // namespace RuntimeToolbar
} // namespace vosk
