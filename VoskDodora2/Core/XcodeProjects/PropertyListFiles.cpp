/*
 * Loads and saves property-list files, turning file and format failures into XcodeProjectError.
 * Writing goes through bytesToWrite, so a value that cannot be expressed is refused before the
 * file on disk is touched.
 */
#include "Core/XcodeProjects/PropertyListFiles.h"

#include "Core/XcodeProjects/XcodeProjectFileChange.h"
#include "Core/XcodeProjects/XcodeProjectError.h"
#include "Foundation/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace vosk::PropertyListFiles {

std::optional<duzudevi::PropertyList> read(const QString& path, bool emptyIsDictionary)
{
    // A missing path, or a directory, gives none instead of an error, so callers can tell "no
    // file" from "unreadable file".
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XcodeProjectError::writeFailed("The file " + duzudevi::Paths::lastComponent(path)
                                             + " could not be read: " + file.errorString());
    const QByteArray bytes = file.readAll();
    // Must come before parsing: without the flag, zero bytes go to the parser like any other
    // content.
    if (bytes.isEmpty() && emptyIsDictionary)
        return duzudevi::PropertyList();
    std::optional<duzudevi::PropertyList> value = duzudevi::PropertyList::read(bytes);
    if (!value)
        throw XcodeProjectError::writeFailed("The file " + duzudevi::Paths::lastComponent(path)
                                             + " is not in the property-list format.");
    return value;
}

QByteArray bytesToWrite(const QString& path, const duzudevi::PropertyList& value)
{
    // Checked before the conversion, so xml() runs only on a value that reports itself writable.
    if (!value.isWritable())
        throw XcodeProjectError::writeFailed("The file " + duzudevi::Paths::lastComponent(path)
                                             + " would hold a date the property-list format cannot.");
    return value.xml();
}

void write(const QString& path, const duzudevi::PropertyList& value, const QString& root)
{
    XcodeProjectFileChange::write({{path, bytesToWrite(path, value)}}, root);
}

} // namespace vosk::PropertyListFiles
