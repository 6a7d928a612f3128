/*
 * Moves a file out of the way to a free name in the same folder and returns the new path. Each
 * attempt builds one candidate name, and the mover's refusal to replace a file decides whether the
 * next number is tried.
 */
#include "Approvals/UnreadableFile.h"

#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace vosk {

namespace {

constexpr int lastAttempt = 10;

QString setAsideName(const QFileInfo& file, const QString& stamp, int attempt)
{
    const QString suffix = file.suffix();
    QString name = file.completeBaseName() + QStringLiteral(".unreadable-") + stamp;
    // The first attempt carries no number: "notes.json" becomes "notes.unreadable-STAMP.json", and
    // the second try is "notes.unreadable-STAMP-2.json".
    if (attempt > 1)
        name += u'-' + QString::number(attempt);
    if (!suffix.isEmpty())
        name += u'.' + suffix;
    return file.dir().filePath(name);
}

} // namespace

std::optional<QString> setAsideUnreadableFile(const QString& path)
{
    const QFileInfo file(path);
    // One stamp for every attempt: the names differ only by their number.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const duzudevi::FileMover mover;
    for (int attempt = 1; attempt <= lastAttempt; ++attempt) {
        const QString target = setAsideName(file, stamp, attempt);
        try {
            mover.moveWithoutReplacing(path, target);
            return target;
        } catch (const duzudevi::FileSystemError& error) {
            // Only a taken name is worth another number; with any other error the search ends at
            // once.
            if (error.errorNumber() != EEXIST)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace vosk
