/*
 * Builds the status bar and the canvas over a WorkspaceRoadmap by turning it into the inputs and
 * callbacks those views take. State reaches the bar as a fresh snapshot on each connected signal,
 * and the person's actions go back through the callbacks to the roadmap or its chat. Each callback
 * checks a guarded pointer, so it does nothing once the roadmap has gone.
 */
#include "Screens/Workspace/WorkspaceRoadmapViews.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/Workspace/WorkspaceRoadmap.h"

#include <QPointer>

namespace vosk::WorkspaceRoadmapViews {

namespace {

const QString statusBarSource = QStringLiteral("status_bar");
// The canvas passes this one wherever it is shown, because canvasActions fixes it.
const QString canvasSource = QStringLiteral("roadmap_sheet");

} // namespace

RoadmapStatusBar::Inputs statusBarInputs(const WorkspaceRoadmap& roadmap)
{
    const ChatViewModel& chat = roadmap.chat();
    // Values meet the fields of Inputs by position, so a field added or moved there must be
    // matched here.
    return {roadmap.model().roadmap(), roadmap.model().glyphs(), chat.isProcessing(), chat.workingRoadmapItemID(),
            chat.finishedRoadmapItem(), roadmap.isRoadmapStartDisabled()};
}

RoadmapStatusBar::Actions statusBarActions(WorkspaceRoadmap& roadmap)
{
    QPointer<WorkspaceRoadmap> owner(&roadmap);
    // Position matters here too: open, start an item, ask for more ideas, run. Three of them take
    // no argument, so a swap could compile unnoticed.
    return {
        [owner] {
            if (owner)
                owner->openRoadmap(std::nullopt, statusBarSource);
        },
        [owner](const RoadmapItem& item) {
            if (owner)
                owner->startRoadmapItem(item, statusBarSource);
        },
        [owner] {
            if (owner)
                owner->chat().requestMoreRoadmapIdeas();
        },
        [owner] {
            if (owner)
                owner->runFromRoadmapBar();
        },
    };
}

RoadmapStatusBar* makeStatusBar(WorkspaceRoadmap& roadmap, QWidget* parent)
{
    auto* bar = new RoadmapStatusBar(statusBarInputs(roadmap), statusBarActions(roadmap), parent);
    QPointer<WorkspaceRoadmap> owner(&roadmap);
    // Rebuilds the whole snapshot whichever signal fired. The bar can be captured as a raw pointer
    // because it is also the context of the connections, which end with it.
    const auto follow = [bar, owner] {
        if (owner)
            bar->setInputs(statusBarInputs(*owner));
    };
    ChatViewModel& chat = roadmap.chat();
    // A value added to statusBarInputs needs its change signal connected here, or the bar shows it
    // only when another signal fires.
    QObject::connect(&roadmap.model(), &ProjectRoadmapModel::roadmapChanged, bar, follow);
    QObject::connect(&roadmap.model(), &ProjectRoadmapModel::glyphsChanged, bar, follow);
    QObject::connect(&chat, &ChatViewModel::isProcessingChanged, bar, follow);
    QObject::connect(&chat, &ChatViewModel::workingRoadmapItemIDChanged, bar, follow);
    QObject::connect(&chat, &ChatViewModel::finishedRoadmapItemChanged, bar, follow);
    // Another chat taking or leaving the item in progress changes Start.
    QObject::connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, bar, follow);
    return bar;
}

// After the start action come two questions, whether an item can start and whether it is taken
// elsewhere; both answer false once the roadmap has gone.
ProjectRoadmapView::Actions canvasActions(WorkspaceRoadmap& roadmap)
{
    QPointer<WorkspaceRoadmap> owner(&roadmap);
    return {
        [owner](const RoadmapItem& item) {
            if (owner)
                owner->startRoadmapItem(item, canvasSource);
        },
        [owner] { return owner && owner->chat().canStartRoadmapItem(); },
        [owner](const QString& itemID) { return owner && owner->isRoadmapItemTakenElsewhere(itemID); },
    };
}

ProjectRoadmapView* makeCanvas(WorkspaceRoadmap& roadmap, const std::optional<QString>& highlightedItemID, QWidget* parent)
{
    auto* canvas = new ProjectRoadmapView(roadmap.model(), canvasActions(roadmap), parent);
    // Done once, at creation; a later change of highlight does not reach the canvas through here.
    if (highlightedItemID)
        canvas->reveal(*highlightedItemID);
    return canvas;
}

} // namespace vosk::WorkspaceRoadmapViews
