#pragma once

#include <QObject>

#include <memory>

namespace vosk {

class ProjectRoadmapModel;
class ProjectWorkspaceView;
class RoadmapViewings;
class WorkspaceColumns;
class WorkspaceRoadmap;
class WorkspaceRoadmapSheetPresenter;

// The roadmap and the side columns of one workspace, joined to it: the
// visits, the column operations over its state, the roadmap's operations
// and its sheet, reaching the runtime and the runs through the workspace.
// It lives as long as the workspace. Main thread.
class WorkspaceRoadmapSurface final : public QObject {
    Q_OBJECT

public:
    // The workspace's own, made on first use.
    static WorkspaceRoadmapSurface& of(ProjectWorkspaceView& workspace);

    explicit WorkspaceRoadmapSurface(ProjectWorkspaceView& workspace);
    ~WorkspaceRoadmapSurface() override;

    ProjectWorkspaceView& workspace() const { return m_workspace; }
    ProjectRoadmapModel& model() const { return *m_model; }
    WorkspaceColumns& columns() const { return *m_columns; }
    // Other parts that take the side column or close the roadmap end its visit here.
    RoadmapViewings& viewings() const { return *m_viewings; }
    WorkspaceRoadmap& roadmap() const { return *m_roadmap; }
    WorkspaceRoadmapSheetPresenter& sheet() const { return *m_sheet; }

private:
    ProjectWorkspaceView& m_workspace;
    ProjectRoadmapModel* m_model;
    std::unique_ptr<RoadmapViewings> m_viewings;
    std::unique_ptr<WorkspaceColumns> m_columns;
    std::unique_ptr<WorkspaceRoadmap> m_roadmap;
    std::unique_ptr<WorkspaceRoadmapSheetPresenter> m_sheet;
};

} // namespace vosk
