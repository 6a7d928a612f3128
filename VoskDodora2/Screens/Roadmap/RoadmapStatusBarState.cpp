/*
 * Turns the roadmap and the chat's progress into everything the bar displays, without keeping any
 * state between calls. The current item and the basic flags come first, and the button, tint,
 * badge and title are then chosen from them. A just-finished item outranks the rest: it gives a
 * green tint, a checkmark and a Try button even while another milestone runs.
 */
#include "Screens/Roadmap/RoadmapStatusBarState.h"

#include <QObject>

namespace vosk {
namespace {

// The milestone the chat builds, while a turn runs and the roadmap still holds it.
std::optional<RoadmapItem> runningItem(const RoadmapStatusBarState::Inputs& inputs)
{
    if (!inputs.isProcessing || !inputs.workingItemID)
        return std::nullopt;
    return inputs.roadmap.item(*inputs.workingItemID);
}

RoadmapStatusBarState::Accessory accessoryOf(const RoadmapStatusBarState& state)
{
    using Accessory = RoadmapStatusBarState::Accessory;
    // canStart implies a current item, so reading its status is sound. At most one of the three
    // flags tested here is true, since the other two both require no finished item and differ on
    // whether a current item exists.
    if (state.canStart)
        return state.currentItem->status == RoadmapItemStatus::inProgress ? Accessory::resume : Accessory::go;
    if (state.hasFinishedItem)
        return Accessory::tryIt;
    if (state.showsMoreIdeas)
        return Accessory::moreIdeas;
    return Accessory::none;
}

RoadmapStatusBarState::Tint tintOf(const RoadmapStatusBarState& state)
{
    if (state.hasFinishedItem || state.isRoadmapFinished)
        return RoadmapStatusBarState::Tint::green;
    return state.isRunning ? RoadmapStatusBarState::Tint::orange : RoadmapStatusBarState::Tint::none;
}

} // namespace

RoadmapStatusBarState RoadmapStatusBarState::of(const Inputs& inputs)
{
    RoadmapStatusBarState state;
    const std::optional<RoadmapItem> running = runningItem(inputs);
    // The milestone being built wins over the roadmap's own choice of working item.
    state.currentItem = running ? running : inputs.roadmap.workingItem();
    // An empty roadmap has no current item either, but does not count as finished; it gets the map
    // badge, an empty title and no button.
    state.isRoadmapFinished = !inputs.roadmap.items.empty() && !state.currentItem;
    state.isRunning = running.has_value();
    state.hasFinishedItem = inputs.finishedItem.has_value();
    // For example, with a pending current item, no finished item and no turn running, this is true
    // and the button reads Go. Once a turn runs it is false, and the chevron takes the button's
    // place.
    state.canStart = !state.hasFinishedItem && state.currentItem && !inputs.isProcessing;
    state.showsMoreIdeas = !state.hasFinishedItem && state.isRoadmapFinished && !inputs.isProcessing;
    state.hasAccessory = state.canStart || state.hasFinishedItem || state.showsMoreIdeas;
    state.showsSpinner = state.isRunning && !state.hasFinishedItem;
    state.showsChevron = !state.hasAccessory;
    // Both helpers read the flags set above, so they must run after them.
    state.accessory = accessoryOf(state);
    state.tint = tintOf(state);

    const bool hasGlyph = state.currentItem && inputs.glyphs.contains(state.currentItem->id);
    if (state.hasFinishedItem || state.isRoadmapFinished)
        state.badge = Badge::checkmark;
    else
        state.badge = hasGlyph ? Badge::glyph : Badge::map;
    state.isGlyphOrange = state.badge == Badge::glyph && state.isRunning;

    if (state.hasFinishedItem) {
        state.title = QStringLiteral("Finished: ") + inputs.finishedItem->title;
    } else if (state.currentItem) {
        state.title = state.currentItem->title;
        state.hint = QStringLiteral("Tap to view more.");
    } else if (state.isRoadmapFinished) {
        state.title = QObject::tr("Roadmap finished");
    }

    state.itemCount = qsizetype(inputs.roadmap.items.size());
    state.finishedCount = std::count_if(inputs.roadmap.items.begin(), inputs.roadmap.items.end(),
                                        [](const RoadmapItem& item) { return item.status == RoadmapItemStatus::done; });
    return state;
}

QString RoadmapStatusBarState::accessoryTitle(Accessory accessory)
{
    switch (accessory) {
    case Accessory::go:
        return QStringLiteral("Go");
    case Accessory::resume:
        return QStringLiteral("Resume");
    case Accessory::tryIt:
        return QStringLiteral("Try");
    case Accessory::moreIdeas:
        return QStringLiteral("More Ideas");
    case Accessory::none:
        break;
    }
    return {};
}

} // namespace vosk
