#pragma once

#include "Foundation/Date.h"
#include "Storage/ProjectLayout.h"
#include "Storage/ProjectMetadata.h"
#include "Storage/ProjectStateStore.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace duzudevi {

// One project: a folder on disk and its "project.json". The last-edit date
// and the used projects are stored; the layout and the enclosing repository
// are always computed from the disk. Lives on the GUI thread; every change of
// a published value is signalled with the new value.
//
// Name, path and id never change: a renamed or moved project is a new model.
class ProjectModel : public QObject {
    Q_OBJECT

public:
    // Without metadata it is read from (or created in) "project.json"; without
    // a store one is made for the name in the configured meta folder. Throws
    // FileSystemError when "project.json" exists but cannot be read.
    ProjectModel(QString name, QString path, std::optional<ProjectMetadata> metadata = std::nullopt,
                 std::optional<ProjectStateStore> store = std::nullopt, QObject* parent = nullptr);

    const QString& id() const { return m_id; }
    const QString& name() const { return m_name; }
    const QString& path() const { return m_path; }
    Date createdDate() const { return m_createdDate; }
    const ProjectStateStore& store() const { return m_store; }

    Date lastEditedDate() const { return m_lastEditedDate; }
    // Publishes without saving.
    void setLastEditedDate(Date date);
    const ProjectLayout& layout() const { return m_layout; }
    void setLayout(ProjectLayout layout);
    // The top of a git repository that holds the project folder, when the
    // folder holds no repository itself and projects may lie anywhere.
    const std::optional<QString>& enclosingRepository() const { return m_enclosingRepository; }
    void setEnclosingRepository(std::optional<QString> repository);
    const QStringList& usedProjectIDs() const { return m_usedProjectIDs; }
    // Where the folder led when it became a project (see FolderResolution).
    const std::optional<FolderResolution>& folderResolution() const { return m_folderResolution; }
    // What "project.json" holds for the project.
    ProjectMetadata metadata() const;

    // The folder, absent when the path is empty.
    std::optional<QString> url() const;
    // Whether anything, a folder or a file, is at the path.
    bool folderExists() const;

    // Raises the last-edit date and saves; an equal or earlier date changes nothing.
    void markEdited(Date date);
    // Keeps the first occurrence of each id except the project's own, and
    // saves when that differs from the current list. False when
    // "project.json" could not be written: the list then stays as it was, so
    // what the app shows is what the next launch reads.
    bool setUsedProjectIDs(const QStringList& ids);
    // Detects the layout and the enclosing repository again; saves nothing.
    void refreshLayout();
    // False when "project.json" could not be written (the store logs why).
    bool saveMetadata();
    // Records and saves where the folder leads now, when nothing is recorded
    // for its path yet: a project kept before records were, or one the app
    // renamed or found renamed.
    void ensureFolderResolution();
    // Records and saves where the folder leads now: the person chose it again.
    void recordFolderResolution();

signals:
    void lastEditedDateChanged(duzudevi::Date date);
    void layoutChanged(const duzudevi::ProjectLayout& layout);
    void enclosingRepositoryChanged(const std::optional<QString>& repository);
    void usedProjectIDsChanged(const QStringList& ids);

private:
    ProjectLayout detectLayout() const;
    std::optional<QString> detectEnclosingRepository(const ProjectLayout& layout) const;

    QString m_name;
    QString m_path;
    ProjectStateStore m_store;
    QString m_id;
    Date m_createdDate;
    Date m_lastEditedDate;
    ProjectLayout m_layout = ProjectLayout::folder({});
    std::optional<QString> m_enclosingRepository;
    QStringList m_usedProjectIDs;
    std::optional<FolderResolution> m_folderResolution;
};

} // namespace duzudevi
