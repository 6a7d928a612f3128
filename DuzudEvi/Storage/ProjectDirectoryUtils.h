#pragma once

#include "Foundation/Date.h"

#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {

// File operations on project folders that several parts of the library share.
class ProjectDirectoryUtils {
public:
    struct ListedFolder {
        QString name;
        QString path;
        // Absent when the file system could not tell.
        std::optional<Date> createdDate;

        bool operator==(const ListedFolder&) const = default;
    };

    ProjectDirectoryUtils() = delete;

    // The candidate project folders directly in a folder: real sub-folders
    // whose names do not begin with ".", sorted by name. Links to folders are
    // left out. Never fails: a folder that cannot be listed is logged and
    // gives an empty list.
    static std::vector<ListedFolder> projectFolders(const QString& folder);

    // Removes a file, a link (never what it points to) or a folder with
    // everything in it. Throws FileSystemError, also when nothing is there.
    static void removeItem(const QString& path);

    // Copies a folder's contents into the destination, made when missing.
    // Links are copied as links, never followed. Nothing is replaced: the
    // first item that exists at its target, like any other failure, ends the
    // copy with a FileSystemError and what was copied before stays. A
    // destination inside the source is refused before anything is copied.
    static void copyDirectory(const QString& source, const QString& destination);
};

} // namespace duzudevi
