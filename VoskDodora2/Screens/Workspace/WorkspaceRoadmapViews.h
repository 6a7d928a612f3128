#pragma once

#include "Screens/Roadmap/ProjectRoadmapView.h"
#include "Screens/Roadmap/RoadmapStatusBar.h"

class QWidget;

namespace vosk {

class WorkspaceRoadmap;

// The roadmap's bar and canvas as the workspace builds them over its
// roadmap: the bar follows the chat and the model as they change; the
// canvas starts items as the sheet's and the column's Start.
namespace WorkspaceRoadmapViews {

RoadmapStatusBar::Inputs statusBarInputs(const WorkspaceRoadmap& roadmap);
RoadmapStatusBar::Actions statusBarActions(WorkspaceRoadmap& roadmap);
// The bar above the composer; the bar stack places it.
RoadmapStatusBar* makeStatusBar(WorkspaceRoadmap& roadmap, QWidget* parent = nullptr);

ProjectRoadmapView::Actions canvasActions(WorkspaceRoadmap& roadmap);
// The canvas, brought to the highlighted item when one is set.
ProjectRoadmapView* makeCanvas(WorkspaceRoadmap& roadmap, const std::optional<QString>& highlightedItemID,
                               QWidget* parent = nullptr);

} // namespace WorkspaceRoadmapViews

} // namespace vosk
