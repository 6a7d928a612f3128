/*
 * Builds the message a person sees from an operation, its paths and an errno value, and keeps the
 * number so that the system's text can be produced again alone.
 */
#include "Storage/FileSystemError.h"

#include <QStringList>

namespace duzudevi {

namespace {

QString describe(int errorNumber)
{
    return qt_error_string(errorNumber);
}

QString sentence(const QString& operation, const QStringList& paths, int errorNumber)
{
    QStringList quoted;
    for (const QString& path : paths)
        quoted.append(u'"' + path + u'"');
    // "move" with /a and /b and EEXIST gives: Could not move "/a" to "/b": File exists. The
    // arguments are filled in together, so a "%1" inside a path stays as it is.
    return QStringLiteral("Could not %1 %2: %3").arg(operation, quoted.join(QStringLiteral(" to ")), describe(errorNumber));
}

} // namespace

FileSystemError::FileSystemError(const QString& operation, const QStringList& paths, int errorNumber)
    : UserFacingError(sentence(operation, paths, errorNumber), QStringLiteral("file_system_error"))
    , m_errorNumber(errorNumber)
{
}

QString FileSystemError::systemDescription() const
{
    return describe(m_errorNumber);
}

} // namespace duzudevi
