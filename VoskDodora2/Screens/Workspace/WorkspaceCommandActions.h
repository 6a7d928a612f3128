#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Core/Workspace/WorkspaceRunTargets.h"
#include "Screens/HostWindow/ChatCommandActions.h"

#include <functional>
#include <optional>
#include <vector>

namespace vosk {

// What a workspace offers its window's menu bar in its state now: the Run
// targets, Pause while the turn runs, Chat and Files for a project, and the
// runtime toggle titled for what it does.
namespace WorkspaceCommandActions {

struct Snapshot {
    std::optional<QString> sceneID;
    QString chatID;
    bool isProcessing = false;
    bool hasProject = false;
    bool showsSimulator = false;
    bool isBrowserPresented = false;
    std::vector<ScopedRepository> reached;
    std::vector<ScopedRepository> runnable;
};

// The workspace's own steps that the menu items call.
struct Steps {
    std::function<void(const ScopedRepository& repository)> runRepository;
    // Pauses the turn when it still runs.
    std::function<void()> pause;
    std::function<void()> showChat;
    std::function<void()> showFiles;
    std::function<void()> closeSimulator;
    std::function<void()> hideBrowser;
    std::function<void()> showBrowser;
};

ChatCommandActions make(const Snapshot& snapshot, const Steps& steps,
                        const WorkspaceRunTargets::HasRecordedType& hasRecordedType);

} // namespace WorkspaceCommandActions

} // namespace vosk
