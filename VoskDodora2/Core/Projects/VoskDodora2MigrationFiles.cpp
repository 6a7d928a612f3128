/*
 * Gives the conversion steps their file work: checks that look at the item itself instead of
 * following a link, a copy that treats an existing destination as done, and a warning log line.
 * copyFile makes its two existence checks first and then hands over to a helper that makes the
 * parent folder, copies and throws on failure. It turns such an exception into a log line and
 * false, so its callers only have a bool to handle.
 */
#include "Core/Projects/VoskDodora2MigrationFiles.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Core/Projects/RegularFileCopy.h"
#include "Storage/FileSystemError.h"
#include "Storage/PathComponent.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::VoskDodora2Migration {

namespace {

void copyRegularFile(const QString& source, const QString& destination)
{
    const QString folder = duzudevi::Paths::parent(destination);
    std::error_code madeError;
    // A folder that exists already is no error here, so madeError is set only when the folder
    // could not be made.
    std::filesystem::create_directories(folder.toStdString(), madeError);
    if (madeError)
        throw duzudevi::FileSystemError(QStringLiteral("create folder"), {folder}, madeError.value());
    RegularFileCopy::copy(source, destination, RegularFileCopy::LinkAtSource::refuse);
}

} // namespace

bool copyFile(const QString& source, const QString& destination)
{
    // The destination is checked before the source, so a repeated run still gives true after the
    // source has been moved away.
    if (existsWithoutFollowing(destination))
        return true;
    if (!existsWithoutFollowing(source))
        return false;
    try {
        copyRegularFile(source, destination);
        return true;
    } catch (const std::exception& error) {
        // Another copy that put the file there first leaves the same file.
        const auto* fileError = dynamic_cast<const duzudevi::FileSystemError*>(&error);
        if (fileError && fileError->errorNumber() == EEXIST && existsWithoutFollowing(destination))
            return true;
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
            QStringLiteral("A VoskDodora2 file could not be copied"),
            {{QStringLiteral("action"), logAction},
                {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    }
    return false;
}

// Without an exception the line is still written, with an empty error text.
void logFailure(const QString& message, const QString& projectFolder, const std::exception* error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message,
        {{QStringLiteral("action"), logAction},
            {QStringLiteral("project"), duzudevi::Paths::lastComponent(projectFolder)},
            {QStringLiteral("error"), error ? duzudevi::UserFacingError::descriptionOf(*error) : QString()}});
}

bool isPlainFileName(const QString& name)
{
    return duzudevi::PathComponent::isSafe(name);
}

bool existsWithoutFollowing(const QString& path)
{
    struct stat status { };
    // Any lstat failure, such as a parent folder that may not be searched, also reads as nothing
    // there.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool isRealFolder(const QString& path)
{
    struct stat status { };
    // lstat gives a link its own mode, so a link to a folder fails S_ISDIR.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace vosk::VoskDodora2Migration
