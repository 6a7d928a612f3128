/*
 * Loads a project file as editor text, with one open descriptor serving the type check, the stamp
 * and the read. The bytes then pass through the decoder and have their line endings unified before
 * they are stored with the stamp. Size is checked twice, by the stamp before reading and by the
 * bytes after it, because the file can grow in between. Refusals for lying outside the root return
 * directly, while other failures go through readFailure, which logs them.
 */
#include "Core/ProjectFiles/ProjectFileTextLoad.h"

#include "Configuration/Vidiv.h"
#include "Core/ProjectFiles/ProjectFileHandle.h"
#include "Core/ProjectFiles/ProjectFileLocation.h"
#include "Core/ProjectFiles/ProjectFileTextDecoding.h"
#include "Logging/VidivLogger.h"
#include "ToolEngine/ToolFileWrites.h"

#include <cerrno>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <variant>

namespace vosk {

namespace {

QString refusedReadMessage()
{
    return QStringLiteral("Refusing to read a file outside the project directory.");
}

QString notRegularFileToReadMessage()
{
    return QStringLiteral("The file is not a regular file.");
}

ProjectFileTextLoadState readFailure(const QString& fileURL, const QString& description)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Failed to load project file"),
                                   {{QStringLiteral("action"), QStringLiteral("loadProjectFileText")},
                                    {QStringLiteral("path"), fileURL},
                                    {QStringLiteral("error"), description}});
    return ProjectFileTextLoadState::failed(description);
}

constexpr qsizetype textReadChunkSize = 64 * 1024;

// At most byteLimit bytes and one more, so a file that grew past the limit
// since it was looked at is still not read whole; the error number on failure.
std::variant<QByteArray, int> readUpTo(int fd, qint64 byteLimit, qint64 expectedSize)
{
    QByteArray bytes;
    // The extra byte leaves room for the one that shows the limit was passed.
    bytes.reserve(qsizetype(std::min(expectedSize, byteLimit) + 1));
    char chunk[textReadChunkSize];
    // Runs until the file ends or byteLimit + 1 bytes are held. With a limit of 100 and 100 bytes
    // read, one more byte is asked for: getting none means the file fits, getting one means it is
    // too large.
    while (bytes.size() <= byteLimit) {
        const qsizetype wanted = qsizetype(std::min<qint64>(textReadChunkSize, byteLimit + 1 - bytes.size()));
        const ssize_t count = ::read(fd, chunk, size_t(wanted));
        // A signal interrupted the call before it read anything, so the same read is tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            break;
        bytes.append(chunk, qsizetype(count));
    }
    return bytes;
}

// Every carriage return with its line feed, then every lone one, becomes a line feed.
QString withLineFeedsOnly(QString text)
{
    // Pairs go first: replacing lone returns first would turn "\r\n" into two line feeds.
    // "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

ProjectFileTextLoadState loadedStateOf(const QByteArray& bytes, const QString& fileURL, const ProjectFileStamp& stamp)
{
    // An empty file is valid, editable text, so it is loaded without asking the decoder.
    if (bytes.isEmpty())
        return ProjectFileTextLoadState::loaded(ProjectLoadedTextFile::make(QString(), fileURL, stamp));
    std::optional<QString> text = decodeProjectFileText(bytes);
    if (!text)
        return ProjectFileTextLoadState::notText(bytes.size());
    return ProjectFileTextLoadState::loaded(ProjectLoadedTextFile::make(withLineFeedsOnly(std::move(*text)), fileURL, stamp));
}

} // namespace

ProjectFileTextLoadState loadProjectFileText(const QString& rootURL, const QString& fileURL)
{
    // Turns away an outside path before anything is opened; the handle's own outcome below covers
    // a path that changes after this check.
    if (!ProjectFileLocation::isInside(fileURL, rootURL))
        return ProjectFileTextLoadState::failed(refusedReadMessage());
    const ProjectFileHandle file =
        ProjectFileHandle::open(rootURL, fileURL, ProjectFileHandle::FinalLink::followedInsideRoot);
    switch (file.outcome()) {
    case ProjectFileHandle::Outcome::outsideRoot:
        return ProjectFileTextLoadState::failed(refusedReadMessage());
    case ProjectFileHandle::Outcome::missing:
    case ProjectFileHandle::Outcome::unreadable:
        return readFailure(fileURL, duzudevi::ToolFileWrites::errorDescription(file.errorNumber()));
    case ProjectFileHandle::Outcome::opened:
        break;
    }
    if (!file.isRegularFile())
        return readFailure(fileURL, notRegularFileToReadMessage());
    // Stamped before reading: a write that lands during the read then makes
    // the next save ask, rather than being overwritten unseen.
    const ProjectFileStamp stamp = ProjectFileStamp::of(file.descriptor());
    // Spares reading a file already known to be too large. A file of exactly the limit is still
    // read.
    if (stamp.size > projectFileTextByteLimit)
        return ProjectFileTextLoadState::notText(stamp.size);
    std::variant<QByteArray, int> read = readUpTo(file.descriptor(), projectFileTextByteLimit, stamp.size);
    if (const int* error = std::get_if<int>(&read))
        return readFailure(fileURL, duzudevi::ToolFileWrites::errorDescription(*error));
    const QByteArray& bytes = std::get<QByteArray>(read);
    // Only a file that grew after it was stamped gets here, so its size is asked for again;
    // stamp.size would report a number within the limit.
    if (bytes.size() > projectFileTextByteLimit)
        return ProjectFileTextLoadState::notText(ProjectFileStamp::of(file.descriptor()).size);
    return loadedStateOf(bytes, fileURL, stamp);
}

} // namespace vosk
