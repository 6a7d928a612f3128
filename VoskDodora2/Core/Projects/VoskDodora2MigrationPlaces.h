#pragma once

#include <QString>
#include <optional>

namespace vosk::VoskDodora2Migration {

// Where the conversion of one project folder reads and writes.
struct MigrationPlaces {
    QString projectFolder;
    // ".vosk_meta" in the project: the earlier app's state.
    QString legacyFolder;
    // The project's state folder, by its folder name.
    QString stateFolder;
    // "VoskDodora2" in the state folder; while it exists the project counts as converted.
    QString migrationFolder;

    // None when the folder's name cannot name a state folder. The meta folder
    // defaults to the configured one.
    static std::optional<MigrationPlaces> of(
        const QString& projectFolder, const std::optional<QString>& metaFolder = std::nullopt);

    // Where the earlier app's state is moved out of the project.
    QString movedLegacyFolder() const;
    // The earlier state in the project, or where it was moved.
    QString legacyFolderInUse() const;
    QString legacyRoadmapFile() const;
    QString migrationRecordFile() const;
};

QString legacyHistoryFile(const QString& legacyFolder);
QString legacyAttachmentsFolder(const QString& legacyFolder);

} // namespace vosk::VoskDodora2Migration
