#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

// Where a repository's detail page clones to, as its host offers it: the
// host's folder row, which the page shows under its card and takes, what is
// chosen in it, and the projects that list the clone. The host tells the page
// when the person chose another folder.
struct GitHubCloneDestination {
    QWidget* row = nullptr;
    // The folder chosen in the row now; none while none is chosen.
    std::function<std::optional<QString>()> location;
    // While a clone runs the row takes no choice.
    std::function<void(bool disabled)> setChoosingDisabled;
    QPointer<duzudevi::ProjectsManager> projects;
};

} // namespace vosk
