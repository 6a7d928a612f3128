/*
 * Gives a media command its file binds: new output files in a private folder, and a neutral
 * sandbox name for a source. Failures of the folder are rethrown as MediaCommandError with the
 * cause appended, so callers handle one error type.
 */
#include "Core/DeviceData/Photos/MediaScratchFiles.h"

#include "Core/DeviceData/Photos/MediaCommandError.h"

#include "Foundation/UserFacingError.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vosk {

namespace {

const QString sandboxFolder = QStringLiteral("/media/");

// A function of its own so that the constructor's initialiser can translate the error.
PrivateCopyFolder madeFolder()
{
    try {
        return PrivateCopyFolder(PrivateCopyFolder::Area::temporaryCopies);
    } catch (const duzudevi::UserFacingError& error) {
        throw MediaCommandError(QStringLiteral("No folder for the video tool's work: ") + error.message());
    }
}

} // namespace

MediaScratchFiles::MediaScratchFiles()
    : m_folder(madeFolder())
{
}

MediaFileBind MediaScratchFiles::output(const QString& name) const
{
    try {
        return {m_folder.createFile(name), sandboxFolder + name};
    } catch (const duzudevi::UserFacingError& error) {
        throw MediaCommandError(QStringLiteral("No file for the video tool's work: ") + error.message());
    }
}

MediaFileBind MediaScratchFiles::sourceBind(const QString& path)
{
    // "Holiday clip.MOV" is seen as /media/source.mov; with no extension, or one longer than 8
    // characters, it is plain /media/source.
    static const QRegularExpression plainExtension(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString suffix = QFileInfo(path).suffix();
    QString name = QStringLiteral("source");
    if (plainExtension.match(suffix).hasMatch())
        name += QLatin1Char('.') + suffix.toLower();
    return {path, sandboxFolder + name};
}

} // namespace vosk
