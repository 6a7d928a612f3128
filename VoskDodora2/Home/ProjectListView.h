#pragma once

#include <QWidget>

#include <optional>

class QListWidget;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

struct ProjectDeepLink;

// The home screen of one window: the person's projects, and the project a
// link or a notification asks for, selected. Main thread.
class ProjectListView : public QWidget {
    Q_OBJECT

public:
    ProjectListView(duzudevi::ProjectsManager& projects, QString sceneID, QWidget* parent = nullptr);

    const QString& sceneID() const { return m_sceneID; }
    // The project shown as chosen; none while none is.
    std::optional<QString> selectedProjectID() const;

private:
    void reloadProjects();
    void actOnPendingLink();
    void open(const ProjectDeepLink& link);

    duzudevi::ProjectsManager& m_projects;
    QString m_sceneID;
    QListWidget* m_list;
};

} // namespace vosk
