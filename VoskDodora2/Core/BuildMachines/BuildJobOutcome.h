#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vosk {

// What one command on a build machine gave.
struct BuildJobOutcome {
    // None when the command did not run; then the two below say why.
    std::optional<int> exitCode;
    std::optional<QString> failureMessage;
    std::optional<QString> notRunReason;
    QStringList lines;

    // The last lines joined with "\n", after "(N earlier lines not shown)\n"
    // when lines were left out, and cut to its last 16,000 characters after
    // "…" when longer.
    static QString logTail(const QStringList& lines, int count);
};

} // namespace vosk
