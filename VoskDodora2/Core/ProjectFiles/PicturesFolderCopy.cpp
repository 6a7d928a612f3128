/*
 * Copies a picture into a folder by trying numbered names until one can be created. The source is
 * opened once, before the first try, and read only after a target exists, so skipped names cost no
 * data. Failures come back as a reason in the result, not as an exception.
 */
#include "Core/ProjectFiles/PicturesFolderCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>

namespace vosk {

namespace {

QString nameWithNumber(const QString& fileName, int number)
{
    // Number 1 stands for the name as given, so the first numbered copy carries a 2.
    if (number == 1)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.completeSuffix();
    const QString base = info.completeBaseName();
    return suffix.isEmpty() ? QStringLiteral("%1 %2").arg(base).arg(number)
                            : QStringLiteral("%1 %2.%3").arg(base).arg(number).arg(suffix);
}

} // namespace

QString PicturesFolderCopy::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

PicturesFolderCopy PicturesFolderCopy::save(const QString& source, const QString& fileName, const QString& folder)
{
    if (!QDir().mkpath(folder))
        return {std::nullopt, QObject::tr("The pictures folder %1 can't be made.").arg(folder)};
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return {std::nullopt, input.errorString()};
    // Made exclusively, so a name taken meanwhile is skipped, not replaced.
    for (int number = 1;; ++number) {
        const QString target = QDir(folder).filePath(nameWithNumber(fileName, number));
        QFile output(target);
        if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Tells a taken name from a real failure such as a folder without write permission,
            // which would otherwise be retried with ever higher numbers.
            if (output.exists())
                continue;
            return {std::nullopt, output.errorString()};
        }
        while (!input.atEnd()) {
            // Copied in pieces of at most 1 MiB (1 << 20 bytes), so a large picture is not held in
            // memory whole.
            const QByteArray chunk = input.read(1 << 20);
            if (chunk.isEmpty() && input.error() != QFile::NoError)
                break;
            if (output.write(chunk) != chunk.size())
                break;
        }
        if (input.error() != QFile::NoError || output.error() != QFile::NoError) {
            // The reason is taken before remove, which can change the error of output. Removing
            // the file leaves no partial copy behind.
            const QString reason = input.error() != QFile::NoError ? input.errorString() : output.errorString();
            output.remove();
            return {std::nullopt, reason};
        }
        return {target, {}};
    }
}

} // namespace vosk
