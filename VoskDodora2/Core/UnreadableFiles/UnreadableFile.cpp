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

// What one name's attempt found.
enum class Attempt { succeeded, nameTaken, failed };

// Tries the names in turn with the attempt (a move, which never replaces
// anything, or a look).
std::optional<QString> setAsideBy(const QString& path, const std::function<Attempt(const QString& target)>& attempt)
{
    // One stamp for every attempt: the names differ only by their number.
    const QString stamp = currentStamp();
    for (int number = 1; number <= lastAttempt; ++number) {
        const QString target = setAsideName(path, stamp, number);
        switch (attempt(target)) {
        case Attempt::succeeded:
            return target;
        case Attempt::nameTaken:
            continue;
        case Attempt::failed:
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
            return Attempt::succeeded;
        } catch (const duzudevi::FileSystemError& error) {
            return error.errorNumber() == EEXIST ? Attempt::nameTaken : Attempt::failed;
        }
    });
}

std::optional<QString> setAsideUnreadableFileBeneath(const QString& repository, const QString& relativePath)
{
    namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;
    return setAsideBy(relativePath, [&repository, &relativePath](const QString& target) {
        if (!RepositoryFileWrites::rename(repository, relativePath, target, false))
            return Attempt::succeeded;
        // The failed move decided; the look only tells a taken name from a failure.
        const RepositoryFileWrites::Place place = RepositoryFileWrites::placeOf(repository, target);
        return !place.refusal && duzudevi::Paths::existsWithoutFollowing(place.path) ? Attempt::nameTaken : Attempt::failed;
    });
}

std::optional<QString> freeSetAsideNameBeneath(const QString& repository, const QString& relativePath)
{
    return setAsideBy(relativePath, [&repository](const QString& target) {
        const duzudevi::RepositoryFileWrites::Place place = duzudevi::RepositoryFileWrites::placeOf(repository, target);
        if (place.refusal)
            return Attempt::failed;
        return duzudevi::Paths::existsWithoutFollowing(place.path) ? Attempt::nameTaken : Attempt::succeeded;
    });
}

} // namespace vosk
