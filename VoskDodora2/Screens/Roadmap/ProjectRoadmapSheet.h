#pragma once

#include "Screens/Roadmap/ProjectRoadmapView.h"

#include <QDialog>

#include <optional>

namespace vosk {

class ProjectRoadmapModel;
class VoskToolbarIconButton;

// The project's roadmap in a sheet over the window, as a chat's start bubble
// or change card opens it: zooming out of the place it was opened from, and
// scrolled to the milestone it was opened for.
class ProjectRoadmapSheet final : public QDialog {
    Q_OBJECT

public:
    // It opens at eight tenths of the window's height and may grow to all of it.
    static constexpr double detent = 0.8;
    static constexpr int pageWidth = 700;

    static ProjectRoadmapSheet* present(QWidget* window, ProjectRoadmapModel& model,
                                        const std::optional<QString>& itemID, ProjectRoadmapView::Actions actions);

    ProjectRoadmapSheet(ProjectRoadmapModel& model, ProjectRoadmapView::Actions actions, QWidget* window);

    ProjectRoadmapView* roadmapView() const { return m_view; }
    VoskToolbarIconButton* closeButton() const { return m_close; }

private:
    ProjectRoadmapView* m_view;
    VoskToolbarIconButton* m_close;
};

} // namespace vosk
