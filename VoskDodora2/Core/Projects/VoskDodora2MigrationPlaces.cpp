/*
 * Works out the paths for converting one project by joining fixed names onto its folder and its
 * state folder. The paths are built by name, so one may point at nothing on disk;
 * legacyFolderInUse is the one that tests for a folder itself.
 */
#include "Core/Projects/VoskDodora2MigrationPlaces.h"

#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Core/Projects/VoskDodora2MigrationFiles.h"
#include "Storage/ProjectStateStore.h"

namespace vosk::VoskDodora2Migration {

using duzudevi::Paths::appending;

std::optional<MigrationPlaces> MigrationPlaces::of(
    const QString& projectFolder, const std::optional<QString>& metaFolder)
{
    try {
        // With the project at /a/Game and the state folder S, the legacy folder is
        // /a/Game/.vosk_meta and the migration folder is S/VoskDodora2.
        const QString state
            = duzudevi::ProjectStateStore::metaDirectory(duzudevi::Paths::lastComponent(projectFolder), metaFolder);
        return MigrationPlaces{projectFolder, appending(projectFolder, QStringLiteral(".vosk_meta")), state,
            appending(state, QStringLiteral("VoskDodora2"))};
    } catch (const duzudevi::UserFacingError&) {
        // Only a UserFacingError becomes none; any other exception goes on to the caller.
        return std::nullopt;
    }
}

QString MigrationPlaces::movedLegacyFolder() const
{
    return appending(migrationFolder, QStringLiteral("vosk_meta"));
}

QString MigrationPlaces::legacyFolderInUse() const
{
    // The folder in the project wins while it is there. The moved path is given without a check,
    // so the caller must cope with a folder that does not exist.
    return isRealFolder(legacyFolder) ? legacyFolder : movedLegacyFolder();
}

QString MigrationPlaces::legacyRoadmapFile() const
{
    // This lies in ".vosk", beside the ".vosk_meta" folder, so the path stays right after that
    // folder is moved.
    return appending(appending(projectFolder, QStringLiteral(".vosk")), QStringLiteral("roadmap.json"));
}

QString MigrationPlaces::migrationRecordFile() const
{
    return appending(migrationFolder, QStringLiteral("migration.json"));
}

QString legacyHistoryFile(const QString& legacyFolder)
{
    return appending(legacyFolder, QStringLiteral(".vosk_con_history.json"));
}

QString legacyAttachmentsFolder(const QString& legacyFolder)
{
    return appending(legacyFolder, QStringLiteral(".vosk_attachments"));
}

} // namespace vosk::VoskDodora2Migration
