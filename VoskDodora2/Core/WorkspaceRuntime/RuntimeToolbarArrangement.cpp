/*
 * Turns a set of flags into the ordered entries of the runtime's toolbar, keeping no state.
 * arrange picks one of two builders, and each appends its entries in the order they stand within
 * their placement. An empty list means a bar without controls.
 */
#include "Core/WorkspaceRuntime/RuntimeToolbarArrangement.h"

namespace vosk::RuntimeToolbarArrangement {

namespace {

std::vector<Entry> simulatorItems(const Inputs& inputs)
{
    if (inputs.isSimulatorAnnotationMode)
        return {};
    std::vector<Entry> entries{{Placement::leading, inputs.inColumn ? Item::closeSimulator : Item::backFromSimulator}};
    if (inputs.hasSimulatorSession)
        entries.push_back({Placement::leading, Item::simulatorPicker});
    for (const Item item : {Item::home, Item::rotate, Item::appearance, Item::simulatorMore, Item::fixedSpacer,
                            Item::enterFullScreen})
        entries.push_back({Placement::trailing, item});
    return entries;
}

std::vector<Entry> browserItems(const Inputs& inputs)
{
    if (inputs.isBrowserAnnotationMode)
        return {};
    std::vector<Entry> entries{{Placement::leading, inputs.inColumn ? Item::closeBrowser : Item::backFromBrowser}};
    // The lock brings its own gap. With it the leading side reads close or back, gap, lock, gap,
    // reload, gap, more; without it the first gap still parts close or back from reload.
    if (inputs.isPageWorthKeeping) {
        entries.push_back({Placement::leading, Item::fixedSpacer});
        entries.push_back({Placement::leading, Item::browserLock});
    }
    for (const Item item : {Item::fixedSpacer, Item::browserReload, Item::fixedSpacer, Item::browserMore})
        entries.push_back({Placement::leading, item});
    if (inputs.canPublish) {
        entries.push_back({Placement::trailing, inputs.isSiteLive ? Item::manage : Item::publish});
        entries.push_back({Placement::trailing, Item::fixedSpacer});
    }
    entries.push_back({Placement::trailing, Item::browserFullScreen});
    // For a live, publishable page in the column, the trailing side reads manage, gap, full
    // screen, gap, hide.
    if (inputs.inColumn) {
        entries.push_back({Placement::principal, Item::addressBar});
        entries.push_back({Placement::trailing, Item::fixedSpacer});
        entries.push_back({Placement::trailing, Item::hideBrowser});
    }
    return entries;
}

} // namespace

std::vector<Entry> arrange(const Inputs& inputs)
{
    // Returns even when the list is empty, so annotating the simulator doesn't bring up the page's
    // controls.
    if (inputs.showSimulator)
        return simulatorItems(inputs);
    if (inputs.hasBrowserPage)
        return browserItems(inputs);
    return {};
}

} // namespace vosk::RuntimeToolbarArrangement
