#pragma once

#include "Screens/ProjectSettings/ProjectSettingsSheet.h"

#include <QAbstractButton>
#include <QPointer>

#include <memory>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

// The project's tile on a chat's bar, which opens the project's settings in
// a sheet over the window. Its accessible name is the project's name
// followed by " Project Details".
class ProjectDetailsButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int iconSize = 36;
    static constexpr int iconCornerRadius = 9;
    static constexpr int side = 44;

    ProjectDetailsButton(std::shared_ptr<duzudevi::ProjectModel> project, duzudevi::ProjectsManager& projects,
                         QWidget* parent = nullptr);

    // The sheet while it is open.
    ProjectSettingsSheet* sheet() const { return m_sheet; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openSheet();

    std::shared_ptr<duzudevi::ProjectModel> m_project;
    duzudevi::ProjectsManager& m_projects;
    QPointer<ProjectSettingsSheet> m_sheet;
};

} // namespace vosk
