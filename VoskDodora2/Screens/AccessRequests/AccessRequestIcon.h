#pragma once

#include "Core/AccessRequests/AccessRequestTarget.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

class ProjectIconStore;

// The picture of what an access request asks for: the project's own icon,
// the integration's icon, or a tile with a symbol for the kind of target.
// The question beside it says it all, so assistive technology skips it.
class AccessRequestIcon final : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 36;
    static constexpr int projectCornerRadius = 9;

    AccessRequestIcon(const AccessRequestTarget& target, ProjectIconStore& icons, QWidget* parent = nullptr);

    // The symbol of the target's tile: for a project, the tile shown when the
    // app's projects list does not hold it; none for an integration tool.
    static std::optional<QString> tileSymbol(const AccessRequestTarget& target);
    // What is drawn: a ProjectIcon, an IntegrationIcon or a SymbolTile.
    QWidget* picture() const { return m_picture; }

    QSize sizeHint() const override { return {side, side}; }

private:
    QWidget* makePicture(const AccessRequestTarget& target, ProjectIconStore& icons);

    // The project drawn, kept while the icon shows it.
    std::shared_ptr<duzudevi::ProjectModel> m_project;
    QWidget* m_picture;
};

} // namespace vosk
