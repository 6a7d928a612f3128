#pragma once

#include "ToolEngine/FileReadError.h"
#include "ToolEngine/FileType.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>
#include <variant>

namespace duzudevi {

// One project file read whole as text, with where it lies and what kind it is.
struct FileReadResult {
    QString content;
    QUrl fileURL;
    // The path below the base folder, or the file's name without a base.
    QString relativePath;
    FileType fileType;

    bool operator==(const FileReadResult&) const = default;
};

// Reads project files into typed results and finds files by extension. It
// stands apart from the agent's file tools, which do their own reading; its
// progress lines on standard output are for a developer at a terminal.
class FileOperationsManager {
public:
    // The file must be UTF-8 text. A failure is returned, never thrown; a
    // failed read (not a missing file) is also logged.
    std::variant<FileReadResult, FileReadError> readFile(const QUrl& fileURL, const std::optional<QUrl>& baseURL) const;

    // Every item below the folder whose extension matches, ignoring case,
    // with its links resolved: folders with the extension too. Hidden items
    // and everything inside hidden folders are passed over; linked folders
    // are not entered. Nothing when the folder cannot be listed.
    QList<QUrl> findFiles(const QString& fileExtension, const QUrl& folderURL) const;
};

} // namespace duzudevi
