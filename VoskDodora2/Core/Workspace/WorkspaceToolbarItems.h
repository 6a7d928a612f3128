#pragma once

#include "Core/Workspace/BranchChipChoice.h"

#include <vector>

// Which controls the workspace's navigation bar and its Files bottom bar
// hold, in order, for one state of the workspace.
namespace vosk::WorkspaceToolbarItems {

enum class Item {
    // "Back to chats", or "Closing chat" while the screen closes.
    back,
    showSidebar,
    close,
    fixedSpacer,
    projectDetails,
    browser,
    // One run candidate: a plain Run button for it.
    runButton,
    // Several candidates: a Run menu of them.
    runMenu,
    // The runtime's own controls take the bar's place (narrow window).
    runtimeControls,
    projectBranchChip,
    scopeBranchChip,
    addMenu,
    search,
};

struct Inputs {
    bool wrapsInNavigationStack = false;
    bool hasOnClose = false;
    // The runtime covers the chat and brings its own toolbar.
    bool showsRuntimeInToolbar = false;
    bool hasThreadsColumnToggle = false;
    bool isThreadsColumnHidden = false;
    bool hasOnCloseNewChat = false;
    bool isPushedOnList = false;
    bool hasProject = false;
    int reachedCount = 0;
    int candidateCount = 0;
    bool isFilesPane = false;
    bool isRegularWidth = false;
    BranchChipChoice::Chip branchChip = BranchChipChoice::Chip::none;
    // The title stands when the layout is wide or no runtime is open.
    bool isWideLayout = false;
    bool isRuntimeOpen = false;

    bool operator==(const Inputs&) const = default;
};

struct Toolbar {
    std::vector<Item> leading;
    std::vector<Item> trailing;
    std::vector<Item> bottom;
    bool showsTitle = false;

    bool operator==(const Toolbar&) const = default;
};

Toolbar make(const Inputs& inputs);

} // namespace vosk::WorkspaceToolbarItems
