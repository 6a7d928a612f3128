/*
 * Turns a project's writes, removals and new folders into one FileSetChange part whose paths are
 * relative to the boundary. Each path is checked while the part is built, so a path outside stops
 * the change before anything is applied.
 */
#include "Core/XcodeProjects/XcodeProjectFileChange.h"

#include "Core/StepJournals/FileSetChange.h"
#include "Core/XcodeProjects/XcodeProjectError.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"

namespace vosk::XcodeProjectFileChange {

namespace {

QString insideBoundary(const QString& boundary, const QString& path)
{
    const std::optional<QString> inside =
        duzudevi::Paths::relativeInside(duzudevi::Paths::standardized(boundary), duzudevi::Paths::standardized(path));
    // An empty relative path would mean the boundary itself, which must not be replaced or
    // removed.
    if (!inside || inside->isEmpty())
        throw XcodeProjectError::writeFailed(path + " lies outside " + boundary);
    return *inside;
}

QStringList allInsideBoundary(const QString& boundary, const QStringList& paths)
{
    QStringList inside;
    for (const QString& path : paths)
        inside.append(insideBoundary(boundary, path));
    return inside;
}

} // namespace

void write(const std::vector<File>& files, const QString& boundary, const QStringList& newFolders,
    const QStringList& removals)
{
    FileSetChange::Part part{boundary, {}, allInsideBoundary(boundary, removals), allInsideBoundary(boundary, newFolders)};
    for (const File& file : files)
        part.puts.push_back({insideBoundary(boundary, file.path), file.bytes});
    // The path checks stay outside this try: their errors are UserFacingErrors too and would get
    // the writeFailed prefix twice.
    try {
        FileSetChange::make({part});
    } catch (const duzudevi::UserFacingError& error) {
        throw XcodeProjectError::writeFailed(error.message());
    }
}

} // namespace vosk::XcodeProjectFileChange
