#pragma once

#include <QString>

namespace duzudevi {

// Why a project file could not be read: it is not there, or reading it failed.
struct FileReadError {
    enum class Kind { fileNotFound, readError };

    Kind kind = Kind::readError;
    // The path of a file not found; the description of a failed read.
    QString detail;

    static FileReadError fileNotFound(const QString& path);
    static FileReadError readError(const QString& description);

    // "File not found at path: <path>" or "Failed to read file: <description>".
    QString errorDescription() const;

    bool operator==(const FileReadError&) const = default;
};

} // namespace duzudevi
