/*
 * Converts a folder addition to its text and back; the reverse lookup goes through the forward
 * one, so each spelling stands in a single place.
 */
#include "Core/FolderAdditions/FolderAddition.h"

namespace vosk {

QString rawValue(FolderAddition addition)
{
    switch (addition) {
    case FolderAddition::file:
        return QStringLiteral("file");
    case FolderAddition::folder:
        return QStringLiteral("folder");
    case FolderAddition::files:
        return QStringLiteral("files");
    case FolderAddition::photos:
        return QStringLiteral("photos");
    }
    return {};
}

std::optional<FolderAddition> folderAdditionFromRawValue(const QString& rawValue)
{
    // A new enumerator must join this list as well as the switch, or its own text would give
    // nullopt here.
    for (const FolderAddition addition :
        {FolderAddition::file, FolderAddition::folder, FolderAddition::files, FolderAddition::photos}) {
        if (vosk::rawValue(addition) == rawValue)
            return addition;
    }
    return std::nullopt;
}

} // namespace vosk
