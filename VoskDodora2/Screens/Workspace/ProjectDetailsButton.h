#pragma once

#include <QAbstractButton>

#include <functional>
#include <memory>

namespace duzudevi {
class ProjectModel;
} // namespace duzudevi

namespace vosk {

// The project's tile on a chat's bar. A tap asks the workspace for the
// project's settings, which it presents with the ways to reach its agent;
// they zoom out of the tile. Its accessible name is the project's name
// followed by " Project Details".
class ProjectDetailsButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int iconSize = 36;
    static constexpr int iconCornerRadius = 9;
    static constexpr int side = 44;

    ProjectDetailsButton(std::shared_ptr<duzudevi::ProjectModel> project, std::function<void()> onTap,
                         QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The icon draws it.
    std::shared_ptr<duzudevi::ProjectModel> m_project;
};

} // namespace vosk
