/*
 * Builds the two kinds of read failure and words them for display; each factory stores its
 * argument in detail, and kind alone decides which prefix errorDescription puts before it.
 */
#include "ToolEngine/FileReadError.h"

namespace duzudevi {

FileReadError FileReadError::fileNotFound(const QString& path)
{
    return FileReadError{Kind::fileNotFound, path};
}

FileReadError FileReadError::readError(const QString& description)
{
    return FileReadError{Kind::readError, description};
}

QString FileReadError::errorDescription() const
{
    switch (kind) {
    case Kind::fileNotFound:
        return QStringLiteral("File not found at path: ") + detail;
    case Kind::readError:
        break;
    }
    return QStringLiteral("Failed to read file: ") + detail;
}

} // namespace duzudevi
