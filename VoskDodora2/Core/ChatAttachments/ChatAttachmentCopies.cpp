/*
 * Copies a picked document into a private folder of its own and removes such a copy again. The
 * source is opened and checked once, and the copy is made from that open descriptor, not from the
 * path. Removal accepts only a path whose parent is one of the area's copy folders.
 */
#include "Core/ChatAttachments/ChatAttachmentCopies.h"

#include "Core/Application/PrivateCopyFolder.h"
#include "Core/ChatAttachments/AttachmentPreparation.h"

#include "Foundation/UserFacingError.h"
#include "Storage/FileSystemError.h"
#include "Foundation/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::ChatAttachmentCopies {

namespace {

using duzudevi::FileDescriptor;

constexpr PrivateCopyFolder::Area area = PrivateCopyFolder::Area::chatAttachments;

[[noreturn]] void fail(const QString& operation, const QString& path, int errorNumber)
{
    throw duzudevi::FileSystemError(operation, {path}, errorNumber);
}

// O_NOFOLLOW makes the open fail when the last part of the path is a link. The type is read from
// the open descriptor, so the file that was checked is the file that gets copied, even if the path
// is replaced meanwhile.
FileDescriptor openRegularSource(const QString& source)
{
    // O_NONBLOCK: opening a pipe must not wait for a writer before the type check refuses it.
    FileDescriptor input(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!input.isValid())
        fail(QStringLiteral("open"), source, errno);
    struct stat status { };
    if (::fstat(input.get(), &status) != 0)
        fail(QStringLiteral("open"), source, errno);
    if (!S_ISREG(status.st_mode))
        throw duzudevi::UserFacingError(QStringLiteral("Only regular files can be attached: ") + source,
                                        QStringLiteral("not_a_regular_file"));
    return input;
}

} // namespace

QString folderPath()
{
    return PrivateCopyFolder::areaPath(area);
}

ChatAttachment::Document importCopy(const QString& source, const std::atomic<bool>* cancelled)
{
    const QString name = QFileInfo(source).fileName();
    const FileDescriptor input = openRegularSource(source);
    PrivateCopyFolder folder(area);
    const QString copy = folder.copyInto(input.get(), name, cancelled);
    // Reached only when the whole copy succeeded; an exception from copyInto() skips it, and the
    // folder is not kept.
    folder.keep();
    return {copy, name, AttachmentPreparation::attachmentMIMEType(name)};
}

void removeCopy(const QString& path)
{
    // Cleaned first, so that ".." parts are resolved before the parent folder is judged.
    const QFileInfo copy(QDir::cleanPath(path));
    const QFileInfo folder(copy.path());
    if (!PrivateCopyFolder::isFolderOf(area, folder.filePath()))
        return;
    // unlink and rmdir act on a link itself, never on what it points to.
    ::unlink(QFile::encodeName(copy.filePath()).constData());
    ::rmdir(QFile::encodeName(folder.filePath()).constData());
}

} // namespace vosk::ChatAttachmentCopies
