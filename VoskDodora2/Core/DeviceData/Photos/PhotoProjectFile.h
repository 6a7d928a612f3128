#pragma once

#include "Storage/AgentScope.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace vosk {

// Where the photo tools write into the chat's project, and the writing itself.
namespace PhotoProjectFile {

struct Destination {
    // The path argument as the model gave it, for the sentences.
    QString argument;
    // The standardized absolute path it names.
    QString path;
    // Something (then a file) is already there.
    bool exists = false;

    bool operator==(const Destination&) const = default;
};

// The destination a path argument names in the project's root or used
// folders (not the scratchpad, not one of the scope's folders themselves).
// Throws DeviceToolError: "<arg> is not a file in this chat's project. Paths
// are relative to the project root." or "<arg> is a folder.".
Destination projectFile(const QString& pathArgument, const duzudevi::AgentScope& scope);

// Removes the file; throws a DeviceToolError with the file system's error.
void removeFile(const QString& path);

// Writes the bytes at the destination under the project's file claim. The
// missing folders are made one at a time without following links, and the
// real folder is checked to be in the project after the links of its deepest
// existing part are resolved; a final link is never written through. A file
// already there is replaced atomically. Throws DeviceToolError.
QCoro::Task<> writeFile(Destination destination, QByteArray bytes, duzudevi::AgentScope scope);

// The same for a finished file elsewhere (a video made in the temporary
// folder): moved, or copied when it lies on another file system; the caller
// removes whatever is left at the source.
QCoro::Task<> placeFile(Destination destination, QString sourceFile, duzudevi::AgentScope scope);

} // namespace PhotoProjectFile
} // namespace vosk
