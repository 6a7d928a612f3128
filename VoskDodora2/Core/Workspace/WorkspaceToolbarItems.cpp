/*
 * Builds the ordered items of the leading, trailing and bottom lists from one snapshot of the
 * workspace's state. The title and the back item are decided first; then either the runtime's
 * controls end the work or three helpers append to one list each. The result depends on nothing
 * but the inputs, so equal inputs give equal toolbars.
 */
#include "Core/Workspace/WorkspaceToolbarItems.h"

namespace vosk::WorkspaceToolbarItems {

namespace {

void addToolbarLeading(const Inputs& inputs, std::vector<Item>& leading)
{
    if (inputs.hasThreadsColumnToggle && inputs.isThreadsColumnHidden)
        leading.push_back(Item::showSidebar);
    if (inputs.hasOnCloseNewChat)
        leading.push_back(Item::close);
    if (!inputs.hasProject)
        return;
    // The spacer parts the project details from what stands before them; the sidebar item alone
    // brings none.
    if (inputs.hasOnCloseNewChat || inputs.isPushedOnList)
        leading.push_back(Item::fixedSpacer);
    leading.push_back(Item::projectDetails);
}

void addToolbarTrailing(const Inputs& inputs, std::vector<Item>& trailing)
{
    trailing.push_back(Item::browser);
    // With either count at zero the browser item stands alone. With 1 reached and 3 candidates the
    // list is browser, fixedSpacer, runMenu, fixedSpacer.
    if (inputs.reachedCount == 0 || inputs.candidateCount == 0)
        return;
    trailing.push_back(Item::fixedSpacer);
    trailing.push_back(inputs.candidateCount == 1 ? Item::runButton : Item::runMenu);
    trailing.push_back(Item::fixedSpacer);
}

void addToolbarBottom(const Inputs& inputs, std::vector<Item>& bottom)
{
    if (!inputs.hasProject || !inputs.isFilesPane)
        return;
    if (inputs.branchChip != BranchChipChoice::Chip::none) {
        bottom.push_back(inputs.branchChip == BranchChipChoice::Chip::projectBranch ? Item::projectBranchChip
                                                                                     : Item::scopeBranchChip);
        bottom.push_back(Item::fixedSpacer);
    }
    bottom.push_back(Item::addMenu);
    bottom.push_back(Item::fixedSpacer);
    if (!inputs.isRegularWidth)
        bottom.push_back(Item::search);
}

} // namespace

Toolbar make(const Inputs& inputs)
{
    Toolbar toolbar;
    toolbar.showsTitle = inputs.isWideLayout || !inputs.isRuntimeOpen;
    // Comes before the runtime check, so the back item stays even when the runtime's controls
    // replace the other items.
    if (inputs.wrapsInNavigationStack && inputs.hasOnClose)
        toolbar.leading.push_back(Item::back);
    if (inputs.showsRuntimeInToolbar) {
        toolbar.trailing.push_back(Item::runtimeControls);
        return toolbar;
    }
    addToolbarLeading(inputs, toolbar.leading);
    addToolbarTrailing(inputs, toolbar.trailing);
    addToolbarBottom(inputs, toolbar.bottom);
    return toolbar;
}

} // namespace vosk::WorkspaceToolbarItems
