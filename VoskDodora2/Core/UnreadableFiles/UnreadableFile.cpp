#include "Core/UnreadableFiles/UnreadableFile.h"

#include "Foundation/Paths.h"
#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QDateTime>
#include <QLocale>

#include <cerrno>
#include <functional>

namespace vosk {

namespace {

constexpr int lastAttempt = 10;

// The name's last extension stays last; a leading dot (".bashrc") starts
// no extension, so such a name keeps no trailing dot.
QString setAsideName(const QString& path, const QString& stamp, int attempt)
{
    const QString fileName = duzudevi::Paths::lastComponent(path);
    const QString extension = duzudevi::Paths::extension(path);
    QString name = extension.isEmpty() ? fileName : fileName.chopped(extension.size() + 1);
    name += QStringLiteral(".unreadable-") + stamp;
    if (attempt > 1)
        name += u'-' + QString::number(attempt);
    if (!extension.isEmpty())
        name += u'.' + extension;
    // In place of the last component, so that a path relative to a repository stays one.
    return path.chopped(fileName.size()) + name;
}

// UTC, 24-hour, Western digits, whatever the time zone and language.
QString currentStamp()
{
    return QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("yyyyMMdd-HHmmss"));
}

enum class Move { moved, nameTaken, failed };

// Tries the names in turn with the move, which never replaces anything.
std::optional<QString> setAsideBy(const QString& path, const std::function<Move(const QString& target)>& move)
{
    // One stamp for every attempt: the names differ only by their number.
    const QString stamp = currentStamp();
    for (int attempt = 1; attempt <= lastAttempt; ++attempt) {
        const QString target = setAsideName(path, stamp, attempt);
        switch (move(target)) {
        case Move::moved:
            return target;
        case Move::nameTaken:
            continue;
        case Move::failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> setAsideUnreadableFile(const QString& path)
{
    return setAsideBy(path, [&path](const QString& target) {
        try {
            duzudevi::FileMover().moveWithoutReplacing(path, target);
            return Move::moved;
        } catch (const duzudevi::FileSystemError& error) {
            return error.errorNumber() == EEXIST ? Move::nameTaken : Move::failed;
        }
    });
}

std::optional<QString> setAsideUnreadableFileBeneath(const QString& repository, const QString& relativePath)
{
    namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;
    return setAsideBy(relativePath, [&repository, &relativePath](const QString& target) {
        if (!RepositoryFileWrites::rename(repository, relativePath, target, false))
            return Move::moved;
        // The failed move decided; the look only tells a taken name from a failure.
        const RepositoryFileWrites::Place place = RepositoryFileWrites::placeOf(repository, target);
        return !place.refusal && duzudevi::Paths::existsWithoutFollowing(place.path) ? Move::nameTaken : Move::failed;
    });
}

std::optional<QString> copyUnreadableFileAsideBeneath(const QString& repository, const QString& relativePath,
                                                      const QByteArray& bytes)
{
    namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;
    return setAsideBy(relativePath, [&repository, &bytes](const QString& target) {
        const RepositoryFileWrites::Place place = RepositoryFileWrites::placeOf(repository, target);
        if (place.refusal)
            return Move::failed;
        if (duzudevi::Paths::existsWithoutFollowing(place.path))
            return Move::nameTaken;
        return RepositoryFileWrites::writeFile(repository, target, bytes) ? Move::failed : Move::moved;
    });
}

} // namespace vosk
