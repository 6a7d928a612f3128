/*
 * Reads single UTF-8 text files and searches folder trees for files by extension. A read goes from
 * an existence check through a guarded whole-file read to either the text with its relative path
 * and type, or an error, with failures also logged along with what the path turned out to be. A
 * search gathers resolved URLs recursively. Nothing is kept between calls, and both report their
 * progress to the console.
 */
#include "ToolEngine/FileOperationsManager.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Logging/ConsoleLine.h"
#include "Text/StrictTextCodecs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace duzudevi {

namespace {

// Either the text is set and the failure empty, or there is no text and the failure says why. An
// empty file has a text, only an empty one.
struct WholeFileRead {
    std::optional<QString> text;
    // Why there is no text.
    QString failure;
};

QString systemErrorDescription(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// Only regular files are read: a FIFO would block the read forever and a
// device such as /dev/zero never ends.
WholeFileRead readWholeUtf8File(const QString& path)
{
    struct stat info {};
    // stat follows links, so a link to a regular file is read like the file. The type is tested
    // before the open, since opening a FIFO can already block.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {std::nullopt, systemErrorDescription(errno)};
    // Taken before the general test so that a folder gets the system's own wording.
    if (S_ISDIR(info.st_mode))
        return {std::nullopt, systemErrorDescription(EISDIR)};
    if (!S_ISREG(info.st_mode))
        return {std::nullopt, QStringLiteral("Not a regular file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before a failure, so only the error state tells a cut-off read
    // from a whole one.
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    // Bytes that do not decode fail the whole read; no partly decoded text is handed on.
    std::optional<QString> text = StrictTextCodecs::decodeUtf8(bytes);
    if (!text)
        return {std::nullopt, QStringLiteral("The file is not valid UTF-8 text.")};
    return {std::move(text), {}};
}

QString fileSystemObjectType(mode_t mode)
{
    if (S_ISREG(mode))
        return QStringLiteral("regular");
    if (S_ISDIR(mode))
        return QStringLiteral("directory");
    if (S_ISLNK(mode))
        return QStringLiteral("symbolic link");
    if (S_ISFIFO(mode))
        return QStringLiteral("fifo");
    if (S_ISSOCK(mode))
        return QStringLiteral("socket");
    if (S_ISCHR(mode))
        return QStringLiteral("character special");
    if (S_ISBLK(mode))
        return QStringLiteral("block special");
    return QStringLiteral("unknown");
}

void logFailedRead(const QString& path, const QString& failure)
{
    LogFields fields{
        {QStringLiteral("action"), QStringLiteral("read_file")},
        {QStringLiteral("error"), failure},
        {QStringLiteral("path"), path},
    };
    struct stat info {};
    // lstat, unlike the stat of the read itself, describes a link and not its target: a link to a
    // folder is logged as "symbolic link" with the link's own size. It fails when the path has
    // gone since.
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
        fields.insert(QStringLiteral("file_size"), qint64(info.st_size));
        fields.insert(QStringLiteral("file_type"), fileSystemObjectType(info.st_mode));
    } else {
        fields.insert(QStringLiteral("file_attributes"), QStringLiteral("unavailable"));
    }
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Failed to read file"), fields);
}

// The path below the base folder. Only a leading base is taken off: a folder
// of the same name deeper down stays part of the path.
QString pathRelativeToBase(const QString& path, const std::optional<QUrl>& baseURL)
{
    // With the base "/p", "/p/src/a.txt" becomes "src/a.txt". Without a base only "a.txt" is left,
    // and a path outside the base, or the base itself, stays whole.
    if (!baseURL)
        return Paths::lastComponent(path);
    const std::optional<QString> inside = Paths::relativeInside(Paths::standardized(baseURL->toLocalFile()), path);
    return inside && !inside->isEmpty() ? *inside : path;
}

// Adds to the list depth first, by name within each folder. The extension must come in lower case,
// as only the entry's side is lowered here.
void collectFilesWithExtension(const QString& folder, const QString& extension, QList<QUrl>& found)
{
    // Without QDir::Hidden, names beginning with "." are left out.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.filePath();
        // Entries of every kind are tested, so a folder whose name has the extension is found too,
        // and then searched as well.
        if (Paths::extension(path).toLower() == extension) {
            writeConsoleLine(QStringLiteral("Found .") + extension + QStringLiteral(" file: ") + path);
            // A link is listed as its target, so a file reached both directly and by a link
            // appears twice.
            const QString resolved = Paths::resolved(path);
            writeConsoleLine(QStringLiteral("Normalized path: ") + resolved);
            found.append(QUrl::fromLocalFile(resolved));
        }
        // Linked folders are not entered: a link back to a parent would keep the recursion going
        // round.
        if (entry.isDir() && !entry.isSymLink())
            collectFilesWithExtension(path, extension, found);
    }
}

} // namespace

std::variant<FileReadResult, FileReadError> FileOperationsManager::readFile(const QUrl& fileURL,
                                                                          const std::optional<QUrl>& baseURL) const
{
    const QString path = fileURL.toLocalFile();
    // Follows links, so a link whose target is gone counts as missing. A file that vanishes after
    // this check ends as a read error instead of fileNotFound.
    const bool exists = QFileInfo::exists(path);
    writeConsoleLine(QStringLiteral("Attempting to read file: ") + path);
    writeConsoleLine(QStringLiteral("File exists: ") + (exists ? QStringLiteral("true") : QStringLiteral("false")));
    // Judged by the extension alone, before any content is read.
    const FileType fileType = FileType::fromExtension(Paths::extension(path));
    if (!exists) {
        writeConsoleLine(QStringLiteral("File does not exist: ") + path);
        return FileReadError::fileNotFound(path);
    }
    WholeFileRead read = readWholeUtf8File(path);
    if (!read.text) {
        logFailedRead(path, read.failure);
        return FileReadError::readError(read.failure);
    }
    writeConsoleLine(QStringLiteral("Successfully read file: ") + Paths::lastComponent(path));
    return FileReadResult{std::move(*read.text), fileURL, pathRelativeToBase(path, baseURL), fileType};
}

// An unreadable or missing folder gives an empty list, not an error. The extension is given
// without its dot, in either case: "TXT" finds "a.txt" and "b.Txt".
QList<QUrl> FileOperationsManager::findFiles(const QString& fileExtension, const QUrl& folderURL) const
{
    const QString extension = fileExtension.toLower();
    const QString folder = folderURL.toLocalFile();
    writeConsoleLine(QStringLiteral("Searching for .") + extension + QStringLiteral(" files in: ") + folder);
    QList<QUrl> found;
    collectFilesWithExtension(folder, extension, found);
    writeConsoleLine(QStringLiteral("Total .") + extension + QStringLiteral(" files found: ") +
                     QString::number(found.size()));
    return found;
}

} // namespace duzudevi
