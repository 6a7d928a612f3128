#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vosk {

class ProjectRoadmapSheet;
class WorkspaceRoadmap;
class WorkspaceState;

// Shows the roadmap sheet over the workspace's window while the state asks
// for it, and closes it when the state stops asking. However the sheet
// goes, the workspace hears it: the visit ends. Main thread.
class WorkspaceRoadmapSheetPresenter final : public QObject {
    Q_OBJECT

public:
    // The sheet opens over the screen's window.
    WorkspaceRoadmapSheetPresenter(WorkspaceState& state, WorkspaceRoadmap& roadmap, QWidget* screen, QObject* parent = nullptr);

    // The sheet while it shows.
    ProjectRoadmapSheet* sheet() const { return m_sheet; }

private:
    void follow();

    WorkspaceState& m_state;
    WorkspaceRoadmap& m_roadmap;
    QWidget* m_screen;
    QPointer<ProjectRoadmapSheet> m_sheet;
};

} // namespace vosk
