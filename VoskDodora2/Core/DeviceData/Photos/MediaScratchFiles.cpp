#include "Core/DeviceData/Photos/MediaScratchFiles.h"

#include "Core/DeviceData/Photos/MediaCommandError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vosk {

namespace {

const QString sandboxFolder = QStringLiteral("/media/");

} // namespace

MediaScratchFiles::MediaScratchFiles()
    : m_folder(QDir::tempPath() + QStringLiteral("/tarnwick-media-XXXXXX"))
{
}

MediaFileBind MediaScratchFiles::output(const QString& name) const
{
    if (!m_folder.isValid())
        throw MediaCommandError(QStringLiteral("No folder for the video tool's work: ") + m_folder.errorString());
    const QString path = m_folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw MediaCommandError(QStringLiteral("No file for the video tool's work: ") + file.errorString());
    return {path, sandboxFolder + name};
}

MediaFileBind MediaScratchFiles::sourceBind(const QString& path)
{
    static const QRegularExpression plainExtension(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString suffix = QFileInfo(path).suffix();
    QString name = QStringLiteral("source");
    if (plainExtension.match(suffix).hasMatch())
        name += QLatin1Char('.') + suffix.toLower();
    return {path, sandboxFolder + name};
}

} // namespace vosk
