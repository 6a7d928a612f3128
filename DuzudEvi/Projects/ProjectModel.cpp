/*
 * Keeps a project's values in memory in step with its stored metadata and with the disk. The
 * constructor fills the members without emitting the change signals, and the plain setters assign
 * and then signal without saving. The operations that store something change the member first and
 * then call saveMetadata, which writes a full snapshot built from the members. Layout and
 * enclosing repository stay out of that snapshot and are detected again by refreshLayout.
 */
#include "Projects/ProjectModel.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Git/GitManager.h"
#include "Projects/FolderCreationDate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <utility>

namespace duzudevi {

namespace {

ProjectMetadata loadedMetadata(const ProjectStateStore& store, const QString& path)
{
    return store.load(folderCreationDate(path), std::nullopt);
}

bool isOnGuiThread()
{
    // Without an application object the answer is false, so the assertion in setUsedProjectIDs
    // needs a QCoreApplication in builds where Q_ASSERT is active.
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

// m_store is declared after m_name and reads the member, not the parameter, which has been moved
// from by then. Keep that declaration order.
ProjectModel::ProjectModel(QString name, QString path, std::optional<ProjectMetadata> metadata,
                           std::optional<ProjectStateStore> store, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_path(std::move(path))
    , m_store(store ? std::move(*store) : ProjectStateStore(m_name))
{
    const ProjectMetadata loaded = metadata ? std::move(*metadata) : loadedMetadata(m_store, m_path);
    m_id = loaded.id;
    m_createdDate = loaded.createdAt;
    m_lastEditedDate = loaded.lastEditedAt;
    m_usedProjectIDs = loaded.usedProjectIDs;
    m_folderResolution = loaded.folderResolution;
    m_layout = detectLayout();
    m_enclosingRepository = detectEnclosingRepository(m_layout);
}

void ProjectModel::setLastEditedDate(Date date)
{
    m_lastEditedDate = date;
    emit lastEditedDateChanged(date);
}

void ProjectModel::setLayout(ProjectLayout layout)
{
    m_layout = std::move(layout);
    emit layoutChanged(m_layout);
}

void ProjectModel::setEnclosingRepository(std::optional<QString> repository)
{
    m_enclosingRepository = std::move(repository);
    emit enclosingRepositoryChanged(m_enclosingRepository);
}

std::optional<QString> ProjectModel::url() const
{
    if (m_path.isEmpty())
        return std::nullopt;
    return m_path;
}

bool ProjectModel::folderExists() const
{
    if (m_path.isEmpty())
        return false;
    return QFileInfo::exists(m_path);
}

void ProjectModel::markEdited(Date date)
{
    if (date <= m_lastEditedDate)
        return;
    // The date has to be set before saving, because the snapshot is taken from the member.
    setLastEditedDate(date);
    saveMetadata();
}

bool ProjectModel::setUsedProjectIDs(const QStringList& ids)
{
    Q_ASSERT(isOnGuiThread());
    QStringList cleaned;
    for (const QString& id : ids) {
        // With the own id "p", the list a, p, b, a becomes a, b.
        if (id != m_id && !cleaned.contains(id))
            cleaned.append(id);
    }
    if (cleaned == m_usedProjectIDs)
        return true;
    // The new list must be in place for saveMetadata to write it; the old one is kept to be put
    // back if that fails. Listeners hear of the change only after it is stored.
    QStringList previous = std::exchange(m_usedProjectIDs, cleaned);
    if (!saveMetadata()) {
        m_usedProjectIDs = std::move(previous);
        return false;
    }
    emit usedProjectIDsChanged(m_usedProjectIDs);
    return true;
}

void ProjectModel::refreshLayout()
{
    ProjectLayout detected = detectLayout();
    std::optional<QString> enclosing = detectEnclosingRepository(detected);
    // The setters signal even for an equal value, so the comparison is made here. While
    // layoutChanged is emitted, enclosingRepository() still returns the former value.
    if (detected != m_layout)
        setLayout(std::move(detected));
    if (enclosing != m_enclosingRepository)
        setEnclosingRepository(std::move(enclosing));
}

ProjectMetadata ProjectModel::metadata() const
{
    ProjectMetadata metadata = ProjectMetadata::make(m_id, m_createdDate, m_lastEditedDate, m_usedProjectIDs);
    // make is not given the resolution; without this line a save would drop the record.
    metadata.folderResolution = m_folderResolution;
    return metadata;
}

bool ProjectModel::saveMetadata()
{
    return m_store.save(metadata());
}

void ProjectModel::ensureFolderResolution()
{
    const bool recordedForPath = m_folderResolution && m_folderResolution->path == Paths::standardized(m_path);
    if (!recordedForPath)
        recordFolderResolution();
}

void ProjectModel::recordFolderResolution()
{
    if (m_path.isEmpty())
        return;
    std::optional<FolderResolution> resolution = FolderResolution::current(m_path);
    // When the folder can't be resolved the earlier record stays, and an equal one causes no
    // write.
    if (!resolution || resolution == m_folderResolution)
        return;
    m_folderResolution = std::move(resolution);
    saveMetadata();
}

// An empty path names no folder; it must not stand for the working directory.
ProjectLayout ProjectModel::detectLayout() const
{
    if (m_path.isEmpty())
        return ProjectLayout::folder({});
    return ProjectLayout::detect(m_path);
}

// Takes the layout as an argument because refreshLayout calls this before m_layout is updated. Git
// is asked only after the other conditions have passed.
std::optional<QString> ProjectModel::detectEnclosingRepository(const ProjectLayout& layout) const
{
    if (m_path.isEmpty() || !Vidiv::projectsAnywhere() || layout.isRepository() || !layout.repositories().isEmpty())
        return std::nullopt;
    return GitManager::repositoryRoot(m_path);
}

} // namespace duzudevi
