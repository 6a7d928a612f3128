#pragma once

#include "Foundation/PropertyList.h"

#include <QString>
#include <optional>

namespace vosk::PropertyListFiles {

// The file's property list; none when there is no file; writeFailed when
// it cannot be read or is not a property list. An empty file reads as an
// empty dictionary when emptyIsDictionary is set.
std::optional<duzudevi::PropertyList> read(const QString& path, bool emptyIsDictionary = false);
// The XML form to write to the file; writeFailed when the value cannot be written.
QByteArray bytesToWrite(const QString& path, const duzudevi::PropertyList& value);
// The XML form, replacing the file atomically (XcodeProjectFileChange) beneath the
// root (ProjectFolder::root), through no link; writeFailed on failure.
void write(const QString& path, const duzudevi::PropertyList& value, const QString& root);

} // namespace vosk::PropertyListFiles
