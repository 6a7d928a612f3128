#pragma once

#include "Screens/ProjectFiles/ProjectFileDirectoryView.h"
#include "Views/Controls/ContentUnavailableView.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

// A project's files, as the workspace shows them: the project's top folder
// with the projects it uses, or "Files Unavailable" while the project has no
// folder on disk. It looks again whenever the project's layout or its used
// projects change, and makes a new top screen only when what it shows
// changed, so the listing keeps its state otherwise. GUI thread only.
class ProjectFilesBrowserView final : public QWidget {
    Q_OBJECT

public:
    ProjectFilesBrowserView(duzudevi::ProjectModel* project, duzudevi::ProjectsManager* projectsManager,
                            QWidget* parent = nullptr);

    // Null while the folder is unavailable.
    ProjectFileDirectoryView* content() const { return m_content; }
    // Null while the folder is shown.
    ContentUnavailableView* unavailableView() const { return m_unavailable; }

    // Looks at the project again, as a change of it does.
    void update();

protected:
    // The folder may have gone while the browser was hidden.
    void showEvent(QShowEvent* event) override;

private:
    // What decides the top screen; a new one is made only when it changes.
    struct Shown {
        QString rootURL;
        bool showsAsCards = false;
        QStringList usedProjectIDs;

        bool operator==(const Shown&) const = default;
    };

    std::optional<Shown> shownNow() const;
    void replaceContent(QWidget* page);

    QPointer<duzudevi::ProjectModel> m_project;
    QPointer<duzudevi::ProjectsManager> m_projectsManager;
    std::optional<std::optional<Shown>> m_shown;
    QPointer<ProjectFileDirectoryView> m_content;
    QPointer<ContentUnavailableView> m_unavailable;
};

} // namespace vosk
