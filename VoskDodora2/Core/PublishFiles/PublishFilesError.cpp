/*
 * Pairs each kind of failure with its sentence for the user and its payload. The limits named in
 * the sentences are plain text here and nothing is measured, so whoever enforces a limit must keep
 * its number in step with the wording.
 */
#include "Core/PublishFiles/PublishFilesError.h"

#include <QLocale>

namespace vosk {

namespace {

// Decimal units with one decimal where it tells something: "120 MB", "104.9 MB".
QString siteSizeText(qint64 bytes)
{
    QString text = QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
    const qsizetype unit = text.indexOf(u' ');
    // 120000000 bytes give "120.0 MB": the space is at 5, so the ".0" at 3 and 4 is removed,
    // leaving "120 MB". 104857600 gives "104.9 MB" and stays. The unit > 2 test keeps the start
    // index from going negative for a short text such as "5 bytes".
    if (unit > 2 && text.mid(unit - 2, 2) == QStringLiteral(".0"))
        text.remove(unit - 2, 2);
    return text;
}

} // namespace

PublishFilesError::PublishFilesError(Kind kind, const QString& description, qint64 number, QString path)
    : UserFacingError(description, QStringLiteral("publish_files"))
    , m_kind(kind)
    , m_number(number)
    , m_path(std::move(path))
{
}

PublishFilesError PublishFilesError::tooManyFiles(qint64 count)
{
    return {Kind::tooManyFiles,
            QStringLiteral("This web app has %1 files; a published site can have at most 2000.").arg(count), count, {}};
}

PublishFilesError PublishFilesError::fileTooLarge(const QString& path)
{
    return {Kind::fileTooLarge, path + QStringLiteral(" is larger than 100 MB, the most a published file can be."), 0,
            path};
}

PublishFilesError PublishFilesError::tooLarge(qint64 totalBytes)
{
    return {Kind::tooLarge,
            QStringLiteral("This web app is ") + siteSizeText(totalBytes)
                + QStringLiteral("; a published site can be at most 100 MB."),
            totalBytes, {}};
}

PublishFilesError PublishFilesError::unreadable(const QString& path)
{
    return {Kind::unreadable, path + QStringLiteral(" could not be read."), 0, path};
}

PublishFilesError PublishFilesError::noIndex()
{
    return {Kind::noIndex,
            QStringLiteral("This web app has no index.html at its top level, so there is no page to publish. A server "
                           "app, such as a Next.js app, needs a Dockerfile there instead."),
            0, {}};
}

} // namespace vosk
