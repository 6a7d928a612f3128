/*
 * Finds, creates, renames and deletes a project's state folder inside the meta folder, and reads
 * and writes the metadata file in it. The static functions turn a project name or project folder
 * into a state folder path; an instance fixes that path when it is constructed and works on it
 * from then on. Reading goes through readMetadataFile(), where a file that cannot be read throws
 * but one that cannot be decoded is only logged. Writing goes through save(), which creates the
 * folder if needed and reports failure by returning false.
 */
#include "Storage/ProjectStateStore.h"

#include "Configuration/DuzudEviConstants.h"
#include "Configuration/Vidiv.h"
#include "Json/JsonText.h"
#include "Foundation/Paths.h"
#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"
#include "Storage/ProjectLocations.h"
#include "Storage/StateFileGuard.h"
#include "Storage/StateFolderName.h"

#include <QFileInfo>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace duzudevi {

namespace {

const QString loadMetadataAction = QStringLiteral("load_project_metadata");
const QString saveMetadataAction = QStringLiteral("save_project_metadata");
const QString createAction = QStringLiteral("create_meta_directory");

QString configuredMetaFolder()
{
    const std::optional<QString> folder = Vidiv::metaDirectory();
    // qFatal ends the program, so the dereference below is reached only with a value.
    if (!folder)
        qFatal("A project state folder was used before Vidiv::configure set the meta folder");
    return *folder;
}

QString metaFolderOrConfigured(const std::optional<QString>& metaFolder)
{
    // The configured folder is asked for only when none was passed, so callers that pass one can
    // work before configuration.
    return metaFolder ? *metaFolder : configuredMetaFolder();
}

// Throws FileSystemError.
void createDirectories(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(Paths::fileSystemPath(folder), error);
    // The error code decides, not the return value: create_directories returns false without an
    // error when the folder already exists.
    if (error)
        throw FileSystemError(QStringLiteral("create the folder"), {folder}, error.value());
}

ProjectMetadata decodeMetadata(const QByteArray& bytes)
{
    return decodeJson<ProjectMetadata>(JsonText::parse(bytes));
}


} // namespace

ProjectStateStore::ProjectStateStore(const QString& projectName, const std::optional<QString>& metaFolder,
                                     StateFile::OpenForReading open)
    : m_projectName(projectName)
    , m_directoryPath(metaDirectory(projectName, metaFolder))
    , m_open(open)
{
}

// The state folder's name is looked up once, here; registering the folder later does not move a
// store that already exists.
ProjectStateStore ProjectStateStore::forProjectFolder(const QString& projectFolder, const std::optional<QString>& metaFolder)
{
    return ProjectStateStore(stateFolderName(projectFolder), metaFolder);
}

QString ProjectStateStore::stateDirectory(const QString& projectFolder, const std::optional<QString>& metaFolder)
{
    return metaDirectory(stateFolderName(projectFolder), metaFolder);
}

QString ProjectStateStore::metaDirectory(const QString& projectName, const std::optional<QString>& metaFolder)
{
    return Paths::appending(metaFolderOrConfigured(metaFolder), StateFolderName::checked(projectName));
}

QString ProjectStateStore::stateFolderName(const QString& projectFolder)
{
    // When projects may lie anywhere, two folders can share a name, so the registered id names the
    // state folder. A folder without a record, or with that setting off, uses its last path
    // component: "/work/Shop" gives "Shop".
    if (Vidiv::projectsAnywhere()) {
        if (std::optional<QString> id = ProjectLocations::shared()->id(projectFolder))
            return *id;
    }
    return Paths::lastComponent(projectFolder);
}

bool ProjectStateStore::exists() const
{
    const QFileInfo item(m_directoryPath);
    // QFileInfo::exists follows links and is false for a link whose target is gone; the second
    // test makes such a link count as present.
    return item.exists() || item.isSymLink();
}

bool ProjectStateStore::ensureDirectoryExists() const
{
    return exists() || makeDirectory(createAction);
}

void ProjectStateStore::deleteFolder() const
{
    // remove_all never follows symbolic links, so nothing outside the folder goes.
    std::error_code error;
    std::filesystem::remove_all(Paths::fileSystemPath(m_directoryPath), error);
    // A folder that is not there is no error for remove_all, so deleting twice is fine.
    if (error)
        throw FileSystemError(QStringLiteral("remove"), {m_directoryPath}, error.value());
}

void ProjectStateStore::rename(const QString& oldName, const QString& newName, const std::optional<QString>& metaFolder)
{
    const QString oldPath = metaDirectory(oldName, metaFolder);
    const QString newPath = metaDirectory(newName, metaFolder);
    // A project without a state folder has nothing to move, and no folder is created for it.
    if (!QFileInfo::exists(oldPath))
        return;
    createDirectories(Paths::parent(newPath));
    FileMover().moveWithoutReplacing(oldPath, newPath);
}

ProjectMetadata ProjectStateStore::load(std::optional<Date> fallbackCreatedAt, std::optional<QString> fallbackId) const
{
    // A failed read throws from here, so an existing file that is merely unreadable at the moment
    // does not lead to a new id.
    if (std::optional<ProjectMetadata> stored = readMetadataFile(loadMetadataAction))
        return *stored;
    // Date and id fallbacks matter only when no stored metadata was obtained. A generated id is an
    // upper-case UUID without braces.
    const QString id = fallbackId ? *fallbackId : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const ProjectMetadata fresh = ProjectMetadata::make(id, fallbackCreatedAt.value_or(Date::now()));
    // The result is not checked: the caller gets the new metadata even when it could not be
    // written, and then it exists in memory only.
    save(fresh);
    return fresh;
}

// Unlike load(), this makes and writes nothing: without a file the result is empty. A failed read
// throws here too.
std::optional<ProjectMetadata> ProjectStateStore::loadExistingMetadata() const
{
    return readMetadataFile(loadMetadataAction);
}

bool ProjectStateStore::save(const ProjectMetadata& metadata) const
{
    const QByteArray bytes = JsonText::pretty(encodeJson(metadata));
    // A folder that cannot be created has already been logged by makeDirectory(), under the save
    // action.
    if (!exists() && !makeDirectory(saveMetadataAction))
        return false;
    // Read right before the write, so that the guard knows what it would replace.
    StateFileGuard guard(metadataFilePath(), m_open);
    // The value is not used; the call is made for what the guard learns from it.
    guard.load<ProjectMetadata>(decodeMetadata);
    if (const std::optional<QString> error = guard.replace(bytes, saveMetadataAction)) {
        Vidiv::log(VidivLogLevel::error, QStringLiteral("Failed to write project state file"),
            {{QStringLiteral("action"), saveMetadataAction}, {QStringLiteral("error"), *error}, {QStringLiteral("path"), metadataFilePath()}});
        return false;
    }
    return true;
}

QString ProjectStateStore::metadataFilePath() const
{
    return Paths::appending(m_directoryPath, DuzudEviConstants::projectFileName);
}

std::optional<ProjectMetadata> ProjectStateStore::readMetadataFile(const QString& action) const
{
    const QString path = metadataFilePath();
    // A guard for this one read is enough, as nothing is written through it.
    const auto read = StateFileGuard(path, m_open).load<ProjectMetadata>(decodeMetadata);
    if (read.finding == StateFileGuard::Finding::readFailed) {
        Vidiv::log(VidivLogLevel::warning, QStringLiteral("Project state file could not be read"),
            {{QStringLiteral("action"), action}, {QStringLiteral("path"), path}, {QStringLiteral("error"), read.error}});
        // Thrown rather than returned as empty, so that callers can tell an unreadable file from a
        // missing one.
        throw FileSystemError(QStringLiteral("read"), {path}, read.errorNumber);
    }
    if (read.finding == StateFileGuard::Finding::undecodable) {
        Vidiv::log(VidivLogLevel::warning, QStringLiteral("Project state file could not be decoded"),
            {{QStringLiteral("action"), action},
             {QStringLiteral("path"), path},
             {QStringLiteral("byte_count"), read.byteCount},
             {QStringLiteral("error"), read.error}});
    }
    return read.value;
}

bool ProjectStateStore::makeDirectory(const QString& action) const
{
    // Turns the exception into a logged false, for callers that report failure by their result.
    // The action tells in the log which operation needed the folder.
    try {
        createDirectories(m_directoryPath);
        return true;
    } catch (const FileSystemError& error) {
        Vidiv::log(VidivLogLevel::error, QStringLiteral("Failed to create project state directory"),
            {{QStringLiteral("action"), action}, {QStringLiteral("error"), error.message()}, {QStringLiteral("path"), m_directoryPath}});
        return false;
    }
}

} // namespace duzudevi
