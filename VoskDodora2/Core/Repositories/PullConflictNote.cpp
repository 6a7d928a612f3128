/*
 * Builds the sentence shown after a conflicted pull, giving the full number of files but listing a
 * few paths.
 */
#include "Core/Repositories/PullConflictNote.h"

namespace vosk {

namespace {

constexpr qsizetype namedPathLimit = 5;

} // namespace

QString pullConflictNote(const QStringList& conflictedPaths)
{
    const qsizetype count = conflictedPaths.size();
    QString note = QStringLiteral("The pull stopped on conflicts in ") + QString::number(count)
        + (count == 1 ? QStringLiteral(" file: ") : QStringLiteral(" files: "))
        + conflictedPaths.mid(0, namedPathLimit).join(QStringLiteral(", "));
    // Seven conflicts give "7 files", five paths and the ellipsis; exactly five give no ellipsis.
    if (count > namedPathLimit)
        note += QStringLiteral(", \u2026");
    return note + QStringLiteral(". The merge is still in progress; ask the agent to resolve it or abort it.");
}

} // namespace vosk
