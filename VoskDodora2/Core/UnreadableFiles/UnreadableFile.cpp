#include "Core/UnreadableFiles/UnreadableFile.h"

#include "Foundation/Paths.h"
#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"

#include <QDateTime>
#include <QLocale>

#include <cerrno>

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
    return duzudevi::Paths::appending(duzudevi::Paths::parent(path), name);
}

// UTC, 24-hour, Western digits, whatever the time zone and language.
QString currentStamp()
{
    return QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("yyyyMMdd-HHmmss"));
}

} // namespace

std::optional<QString> setAsideUnreadableFile(const QString& path)
{
    // One stamp for every attempt: the names differ only by their number.
    const QString stamp = currentStamp();
    const duzudevi::FileMover mover;
    for (int attempt = 1; attempt <= lastAttempt; ++attempt) {
        const QString target = setAsideName(path, stamp, attempt);
        try {
            mover.moveWithoutReplacing(path, target);
            return target;
        } catch (const duzudevi::FileSystemError& error) {
            if (error.errorNumber() != EEXIST)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace vosk
