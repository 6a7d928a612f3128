#pragma once

#include "Foundation/Date.h"
#include "Storage/ProjectMetadata.h"
#include "Storage/StateFile.h"

#include <QString>
#include <optional>

namespace duzudevi {

// A project's state folder in the project-metadata folder: its
// "project.json" and the per-project files of other subsystems. The folder
// lies outside the project folder; other subsystems find it through
// stateDirectory() and keep their own files in it.
//
// State-folder names are refused unless they are one plain path component
// (see StateFolderName): every function that turns a name into a path throws
// InvalidStateFolderNameError for "", ".", ".." or a name holding "/" or NUL.
// Without an explicit meta folder the configured Vidiv::metaDirectory() is
// used; using a store before configuration ends the process.
class ProjectStateStore {
public:
    explicit ProjectStateStore(const QString& projectName, const std::optional<QString>& metaFolder = std::nullopt,
                               StateFile::OpenForReading open = &StateFile::openForReading);
    // The store for a project folder, named by stateFolderName().
    static ProjectStateStore forProjectFolder(const QString& projectFolder,
                                              const std::optional<QString>& metaFolder = std::nullopt);

    // The state folder of a project folder, without making a store.
    static QString stateDirectory(const QString& projectFolder, const std::optional<QString>& metaFolder = std::nullopt);
    // The meta folder followed by the name.
    static QString metaDirectory(const QString& projectName, const std::optional<QString>& metaFolder = std::nullopt);
    // With projects anywhere, the folder's registry id when it has one;
    // otherwise the folder's last path component.
    static QString stateFolderName(const QString& projectFolder);

    const QString& projectName() const { return m_projectName; }
    const QString& directoryPath() const { return m_directoryPath; }

    // True when anything, a folder or a file, is at the state folder's path.
    bool exists() const;
    bool ensureDirectoryExists() const;
    // Removes the state folder with everything in it; a missing folder is no
    // error. Throws FileSystemError.
    void deleteFolder() const;
    // Moves a state folder to a new name; nothing happens when the old one is
    // missing. Never replaces anything at the new name: that fails with
    // FileSystemError and leaves both folders as they were.
    static void rename(const QString& oldName, const QString& newName,
                       const std::optional<QString>& metaFolder = std::nullopt);

    // The stored metadata, or new metadata (saved at once) when the file is
    // missing or does not decode. The fallbacks are used only for new
    // metadata. Throws FileSystemError when "project.json" exists but cannot
    // be read; it is then left as it is.
    ProjectMetadata load(std::optional<Date> fallbackCreatedAt = std::nullopt,
                         std::optional<QString> fallbackId = std::nullopt) const;
    // The stored metadata, or nothing when the file is missing or does not
    // decode; creates nothing. Throws as load does.
    std::optional<ProjectMetadata> loadExistingMetadata() const;
    // Saves through StateFileGuard: a "project.json" that does not decode is
    // set aside first; one that cannot be read is never replaced (false).
    bool save(const ProjectMetadata& metadata) const;

private:
    QString metadataFilePath() const;
    std::optional<ProjectMetadata> readMetadataFile(const QString& action) const;
    bool makeDirectory(const QString& action) const;

    QString m_projectName;
    QString m_directoryPath;
    StateFile::OpenForReading m_open;
};

} // namespace duzudevi
