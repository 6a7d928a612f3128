#include "Storage/ProjectStateStore.h"

#include "Configuration/DuzudEviConstants.h"
#include "Configuration/Vidiv.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Foundation/Paths.h"
#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"
#include "Storage/ProjectLocations.h"
#include "Storage/StateFile.h"
#include "Storage/StateFolderName.h"

#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace duzudevi {

namespace {

const QString loadAction = QStringLiteral("load_project_metadata");
const QString saveAction = QStringLiteral("save_project_metadata");
const QString createAction = QStringLiteral("create_meta_directory");

QString configuredMetaFolder()
{
    const std::optional<QString> folder = Vidiv::metaDirectory();
    if (!folder)
        qFatal("A project state folder was used before Vidiv::configure set the meta folder");
    return *folder;
}

QString metaFolderOrConfigured(const std::optional<QString>& metaFolder)
{
    return metaFolder ? *metaFolder : configuredMetaFolder();
}

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Throws FileSystemError.
void createDirectories(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(fileSystemPath(folder), error);
    if (error)
        throw FileSystemError(QStringLiteral("create the folder"), {folder}, error.value());
}

ProjectMetadata decodeMetadata(const QByteArray& bytes)
{
    return decodeJson<ProjectMetadata>(JsonText::parse(bytes));
}

bool decodes(const QByteArray& bytes)
{
    try {
        decodeMetadata(bytes);
        return true;
    } catch (const JsonDecodeError&) {
        return false;
    }
}

void log(VidivLogLevel level, const QString& message, const LogFields& fields)
{
    Vidiv::logger()->log(level, message, fields);
}

} // namespace

ProjectStateStore::ProjectStateStore(const QString& projectName, const std::optional<QString>& metaFolder)
    : m_projectName(projectName)
    , m_directoryPath(metaDirectory(projectName, metaFolder))
{
}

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
    if (Vidiv::projectsAnywhere()) {
        if (std::optional<QString> id = ProjectLocations::shared()->id(projectFolder))
            return *id;
    }
    return Paths::lastComponent(projectFolder);
}

bool ProjectStateStore::exists() const
{
    const QFileInfo item(m_directoryPath);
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
    std::filesystem::remove_all(fileSystemPath(m_directoryPath), error);
    if (error)
        throw FileSystemError(QStringLiteral("remove"), {m_directoryPath}, error.value());
}

void ProjectStateStore::rename(const QString& oldName, const QString& newName, const std::optional<QString>& metaFolder)
{
    const QString oldPath = metaDirectory(oldName, metaFolder);
    const QString newPath = metaDirectory(newName, metaFolder);
    if (!QFileInfo::exists(oldPath))
        return;
    createDirectories(Paths::parent(newPath));
    FileMover::moveWithoutReplacing(oldPath, newPath);
}

ProjectMetadata ProjectStateStore::load(std::optional<Date> fallbackCreatedAt, std::optional<QString> fallbackId) const
{
    if (std::optional<ProjectMetadata> stored = readMetadataFile(loadAction))
        return *stored;
    const QString id = fallbackId ? *fallbackId : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const ProjectMetadata fresh = ProjectMetadata::make(id, fallbackCreatedAt.value_or(Date::now()));
    save(fresh);
    return fresh;
}

std::optional<ProjectMetadata> ProjectStateStore::loadExistingMetadata() const
{
    return readMetadataFile(loadAction);
}

bool ProjectStateStore::save(const ProjectMetadata& metadata) const
{
    const QByteArray bytes = JsonText::pretty(encodeJson(metadata));
    if (!exists() && !makeDirectory(saveAction))
        return false;
    if (!setAsideUnreadableMetadataFile())
        return false;
    if (const std::optional<QString> error = StateFile::writeAtomically(metadataFilePath(), bytes)) {
        log(VidivLogLevel::error, QStringLiteral("Failed to write project state file"),
            {{QStringLiteral("action"), saveAction}, {QStringLiteral("error"), *error}, {QStringLiteral("path"), metadataFilePath()}});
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
    const StateFile::ReadResult read = StateFile::read(path);
    if (read.status == StateFile::ReadStatus::missing)
        return std::nullopt;
    if (read.status == StateFile::ReadStatus::unreadable) {
        log(VidivLogLevel::warning, QStringLiteral("Project state file could not be read"),
            {{QStringLiteral("action"), action}, {QStringLiteral("path"), path}, {QStringLiteral("error"), read.error}});
        return std::nullopt;
    }
    try {
        return decodeMetadata(read.bytes);
    } catch (const JsonDecodeError& error) {
        log(VidivLogLevel::warning, QStringLiteral("Project state file could not be decoded"),
            {{QStringLiteral("action"), action},
             {QStringLiteral("path"), path},
             {QStringLiteral("byte_count"), read.bytes.size()},
             {QStringLiteral("error"), error.message()}});
        return std::nullopt;
    }
}

// A "project.json" that cannot be read or decoded is moved aside before a
// save, so that what it held can still be recovered. False when it is still
// in the way.
bool ProjectStateStore::setAsideUnreadableMetadataFile() const
{
    const QString path = metadataFilePath();
    const StateFile::ReadResult read = StateFile::read(path);
    if (read.status == StateFile::ReadStatus::missing)
        return true;
    if (read.status == StateFile::ReadStatus::read && decodes(read.bytes))
        return true;
    try {
        const QString setAsidePath = StateFile::setAside(path);
        log(VidivLogLevel::warning, QStringLiteral("Unreadable project state file was set aside"),
            {{QStringLiteral("action"), saveAction}, {QStringLiteral("path"), path}, {QStringLiteral("set_aside_path"), setAsidePath}});
        return true;
    } catch (const FileSystemError& error) {
        if (error.errorNumber() == ENOENT) // gone meanwhile: nothing is left to protect
            return true;
        log(VidivLogLevel::error, QStringLiteral("Failed to write project state file"),
            {{QStringLiteral("action"), saveAction}, {QStringLiteral("error"), error.message()}, {QStringLiteral("path"), path}});
        return false;
    }
}

bool ProjectStateStore::makeDirectory(const QString& action) const
{
    try {
        createDirectories(m_directoryPath);
        return true;
    } catch (const FileSystemError& error) {
        log(VidivLogLevel::error, QStringLiteral("Failed to create project state directory"),
            {{QStringLiteral("action"), action}, {QStringLiteral("error"), error.message()}, {QStringLiteral("path"), m_directoryPath}});
        return false;
    }
}

} // namespace duzudevi
