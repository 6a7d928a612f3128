/*
 * Copies single files for the conversion without following a link at the source path or replacing
 * what stands at the destination, and adds the path checks and logging around that. copyFile tests
 * both paths, then the bytes go into a hidden temporary file beside the destination, are synced,
 * and are moved to the final name. The inner helpers throw on failure; copyFile turns a
 * std::exception into a log entry and false.
 */
#include "Projects/VoskDodora2MigrationFiles.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"
#include "Storage/PathComponent.h"
#include "VidivToolManager/FileDescriptor.h"

#include <QFile>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::VoskDodora2Migration {

namespace {

[[noreturn]] void failWith(const QString& operation, const QString& path, int errorNumber)
{
    throw duzudevi::FileSystemError(operation, {path}, errorNumber);
}

void writeAll(int descriptor, const char* bytes, ssize_t count, const QString& path)
{
    // One write may take only part of the bytes, so the loop moves on by what was taken: if 40000
    // of 65536 are written, 25536 remain for the next round. After EINTR nothing was written and
    // the same bytes are tried again.
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, size_t(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            failWith(QStringLiteral("write"), path, errno);
        bytes += written;
        count -= written;
    }
}

// Copies the bytes of the regular file open at source into a new file at target.
void copyContents(int source, const QString& target)
{
    // O_EXCL makes the open fail with EEXIST if anything, even a dangling link, already has this
    // name.
    const duzudevi::FileDescriptor output(
        ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (output.get() < 0)
        failWith(QStringLiteral("create"), target, errno);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(source, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            failWith(QStringLiteral("read"), target, errno);
        if (count == 0)
            break;
        writeAll(output.get(), buffer, count, target);
    }
    // Syncing before the move keeps the final name from appearing on a file whose bytes were not
    // yet flushed.
    if (::fsync(output.get()) != 0)
        failWith(QStringLiteral("write"), target, errno);
}

void copyRegularFile(const QString& source, const QString& destination)
{
    // O_NOFOLLOW: a link at the source is refused, never followed.
    const duzudevi::FileDescriptor input(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (input.get() < 0)
        failWith(QStringLiteral("open"), source, errno);
    struct stat status { };
    // The open descriptor is examined, not the path, so the type checked belongs to the very file
    // that is read.
    if (::fstat(input.get(), &status) != 0)
        failWith(QStringLiteral("open"), source, errno);
    if (!S_ISREG(status.st_mode))
        throw duzudevi::UserFacingError(
            QStringLiteral("Only regular files are copied: ") + source, QStringLiteral("not_a_regular_file"));
    const QString folder = duzudevi::Paths::parent(destination);
    std::error_code madeError;
    std::filesystem::create_directories(folder.toStdString(), madeError);
    if (madeError)
        failWith(QStringLiteral("create folder"), folder, madeError.value());
    // For notes.json the name is .notes.json.copying- plus a fresh UUID, so copies running at once
    // do not share a temporary file.
    const QString temporary = duzudevi::Paths::appending(folder,
        QStringLiteral(".") + duzudevi::Paths::lastComponent(destination) + QStringLiteral(".copying-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces));
    try {
        copyContents(input.get(), temporary);
        duzudevi::FileMover().moveWithoutReplacing(temporary, destination);
    } catch (...) {
        ::unlink(QFile::encodeName(temporary).constData());
        // The rethrow keeps the original exception, whose error number copyFile needs to recognise
        // EEXIST.
        throw;
    }
}

} // namespace

bool copyFile(const QString& source, const QString& destination)
{
    // The destination is tested first, so a repeated run succeeds even after the source is gone.
    // Its contents are not compared.
    if (existsWithoutFollowing(destination))
        return true;
    // A missing source gives false without a log entry.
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

void logFailure(const QString& message, const QString& projectFolder, const std::exception* error)
{
    // A null error is allowed and logs an empty error text; of the folder only the last path
    // component is logged.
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
    // A dangling link counts as existing, because lstat describes the link itself. Any lstat
    // failure, such as a denied parent folder, counts as absent.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool isRealFolder(const QString& path)
{
    struct stat status { };
    // A link to a folder gives false, because its own type is reported.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace vosk::VoskDodora2Migration
