/*
 * Builds the strings for headers and diff lines from the git values alone, without fonts or
 * widths; cutting to fit is left to the caller. A file counts as renamed here when it has an
 * oldPath, whatever its kind says.
 */
#include "Screens/Repositories/DiffTexts.h"

namespace vosk::DiffTexts {

namespace {

const QString renameArrow = QStringLiteral(" \u2192 ");
const QChar minusSign(0x2212);

} // namespace

QString lastComponent(const QString& path)
{
    // Trailing slashes would make the last section empty: "/work/app/" is cut to "/work/app" and
    // gives "app".
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed.section(u'/', -1);
}

QString title(const duzudevi::GitFileChanges& file)
{
    if (file.oldPath)
        return lastComponent(*file.oldPath) + renameArrow + lastComponent(file.path);
    return lastComponent(file.path);
}

QString subtitle(const duzudevi::GitFileChanges& file, const QString& repositoryURL, bool showsRepositoryName)
{
    // Full paths on both sides of the arrow, where the title has names alone, so a move between
    // folders shows here.
    const QString path = file.oldPath ? *file.oldPath + renameArrow + file.path : file.path;
    if (!showsRepositoryName)
        return path;
    return lastComponent(repositoryURL) + QStringLiteral(" \u00B7 ") + path;
}

QString insertionsText(qint64 insertions)
{
    return u'+' + QString::number(insertions);
}

QString deletionsText(qint64 deletions)
{
    return minusSign + QString::number(deletions);
}

QString lineNumber(const duzudevi::GitDiffLine& line)
{
    // A deleted line exists in the old file, so its number is taken from there; additions and
    // context are numbered by the new file.
    const std::optional<qint64>& number =
        line.kind == duzudevi::GitDiffLine::Kind::deletion ? line.oldLineNumber : line.newLineNumber;
    return number ? QString::number(*number) : QString();
}

QString marker(duzudevi::GitDiffLine::Kind kind)
{
    switch (kind) {
    case duzudevi::GitDiffLine::Kind::addition:
        return QStringLiteral("+");
    case duzudevi::GitDiffLine::Kind::deletion:
        return QString(minusSign);
    case duzudevi::GitDiffLine::Kind::context:
        break;
    }
    return QStringLiteral(" ");
}

QString lineText(const duzudevi::GitDiffLine& line)
{
    return line.text.isEmpty() ? QStringLiteral(" ") : line.text;
}

} // namespace vosk::DiffTexts
