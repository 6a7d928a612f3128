/*
 * Creates, names and copies items in a folder. A new item takes exactly the name asked for and
 * fails when it is taken, while a copied file moves on to a numbered name.
 */
#include "Core/FolderAdditions/FolderAdditionFiles.h"

#include "Core/FolderAdditions/FolderAdditionError.h"
#include "Foundation/Paths.h"
#include "Core/Projects/RegularFileCopy.h"
#include "Storage/FileSystemError.h"
#include "Foundation/FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace vosk::FolderAdditionFiles {

namespace {

// EEXIST is the person's name being taken; anything else is the system's own failure.
[[noreturn]] void failCreating(const QString& operation, const QString& path, const QString& name, int errorNumber)
{
    if (errorNumber == EEXIST)
        throw FolderAdditionError::alreadyExists(name);
    throw duzudevi::FileSystemError(operation, {path}, errorNumber);
}

} // namespace

void createItem(const QString& folder, const QString& name, bool asFolder)
{
    const QString itemName = validatedName(name);
    const QString path = duzudevi::Paths::appending(folder, itemName);
    const QByteArray encoded = QFile::encodeName(path);
    if (asFolder) {
        // The system call itself reports a taken name as EEXIST, so there is no separate check
        // that another process could overtake.
        if (::mkdir(encoded.constData(), 0777) != 0)
            failCreating(QStringLiteral("create folder"), path, itemName, errno);
        return;
    }
    // O_EXCL together with O_CREAT makes open fail on a taken name, even one held by a dangling
    // link, rather than open what is there.
    const duzudevi::FileDescriptor file(::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0)
        failCreating(QStringLiteral("create"), path, itemName, errno);
}

QString uniqueDestination(const QString& name, const QString& folder)
{
    QString candidate = duzudevi::Paths::appending(folder, name);
    const QString extension = duzudevi::Paths::extension(name);
    // The extra 1 takes the dot: "photo.png" has 9 characters, loses 4 and leaves "photo".
    const QString base = extension.isEmpty() ? name : name.chopped(extension.size() + 1);
    // With "a.png" and "a 2.png" present, the loop ends at "a 3.png".
    for (int number = 2; duzudevi::Paths::existsWithoutFollowing(candidate); ++number) {
        QString numbered = base + u' ' + QString::number(number);
        if (!extension.isEmpty())
            numbered += u'.' + extension;
        candidate = duzudevi::Paths::appending(folder, numbered);
    }
    return candidate;
}

void copyIntoFolder(const QString& source, const QString& folder)
{
    const QString destination = uniqueDestination(duzudevi::Paths::lastComponent(source), folder);
    RegularFileCopy::copy(source, destination, RegularFileCopy::LinkAtSource::follow);
}

PickedPhoto::PickedPhoto(PrivateCopyFolder folder, QString url)
    : m_folder(std::move(folder))
    , m_url(std::move(url))
{
}

PickedPhoto PickedPhoto::receive(const QString& source)
{
    // The source is opened first, so one that cannot be opened throws before a private folder is
    // made.
    const duzudevi::FileDescriptor input = RegularFileCopy::openSource(source, RegularFileCopy::LinkAtSource::follow);
    PrivateCopyFolder folder(PrivateCopyFolder::Area::temporaryCopies);
    QString url = folder.copyInto(input.get(), duzudevi::Paths::lastComponent(source));
    // The path lies inside the folder, so both move into the value together and stay valid for the
    // same time.
    return PickedPhoto(std::move(folder), std::move(url));
}

} // namespace vosk::FolderAdditionFiles
