/*
 * Reads an item's birth time from the file system and converts it, with an invalid time giving no
 * value.
 */
#include "Projects/FolderCreationDate.h"

#include <QFileInfo>

namespace duzudevi {

std::optional<Date> folderCreationDate(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QDateTime birth = QFileInfo(path).birthTime();
    if (!birth.isValid())
        return std::nullopt;
    return Date::fromDateTime(birth);
}

} // namespace duzudevi
