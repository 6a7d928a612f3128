#pragma once

#include "Core/ProjectFiles/ProjectFileSystemItem.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// The entries of one folder of a project, as the files browser lists them.
// Hidden entries are included; only folders and regular files are kept. An
// entry is resolved only when it is a link: one that leads out of the root,
// to the root itself or nowhere is left out. Blocking (for a worker thread).
struct FolderEntries {
    // One kept entry as read from the folder.
    struct Entry {
        QString name;
        // The entry's path in the folder.
        QString path;
        // Where it is, every link resolved (path itself but for a link).
        QString target;
        bool isDirectory = false;
        bool isLink = false;
        // The size of a file; absent for a folder.
        std::optional<qint64> byteCount;

        bool operator==(const Entry&) const = default;
    };

    // The entries of folder in the order read, both paths already resolved
    // (root and folder as ProjectFileLocation::resolved gives them). Throws
    // duzudevi::FileSystemError when the folder cannot be read.
    static std::vector<Entry> read(const QString& root, const QString& folder);

    // The listing of directoryURL below rootURL: folders first, then files,
    // each by FileNameOrder. Folders of the excluded names (the agent's
    // defaults: ".git", "node_modules", "build", ...) are left out unless the
    // entry is highlightedURL; a working copy carries its branch, and at the
    // root its repository type. Throws duzudevi::FileSystemError: with
    // "Permission denied" before anything is read when directoryURL does not
    // lie inside rootURL, and with the system's reason when it cannot be read.
    static std::vector<ProjectFileSystemItem> list(const QString& rootURL, const QString& directoryURL,
                                                   const std::optional<QString>& highlightedURL = std::nullopt);
};

} // namespace vosk
