#pragma once

#include "Foundation/Date.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace vosk {

// What one job on a build machine gave. Failures are not thrown but carried
// here: a sentence for the model and a snake_case reason.
struct BuildJobOutcome {
    bool success = false;
    // -1 when the machine reported one that is no integer; none when the job
    // did not reach an end on the machine.
    std::optional<int> exitCode;
    // Standard output and error in the order they arrived.
    QStringList lines;
    std::optional<QString> failureMessage;
    // Set by the device installs only.
    std::optional<QString> installURL;
    std::optional<duzudevi::Date> installExpiresAt;
    bool failedResolvingProject = false;
    std::optional<QString> notRunReason;

    // A job that ran to its exit code.
    static BuildJobOutcome finished(int exitCode, QStringList lines);
    // A job that did not run or did not finish.
    static BuildJobOutcome notRun(QString failureMessage, QString reason, QStringList lines = {});
    static BuildJobOutcome cancelled();
    // The same build was done on this machine already.
    static BuildJobOutcome alreadyBuilt();
    // No machine could be had or kept, with the reason given.
    static BuildJobOutcome machineUnavailable(QString reason = QStringLiteral("machine_unavailable"));

    // Trimmed lines that start with "❌" or "error:" or hold " error:", each
    // once, at most 60, in log order.
    static QStringList errorLines(const QStringList& lines);
    // The last lines joined with "\n", after "(N earlier lines not shown)\n"
    // when lines were left out, and cut to its last 16,000 characters after
    // "…" when longer.
    static QString logTail(const QStringList& lines, int count);
    // The targets whose PRODUCT_TYPE names an application.
    static std::map<QString, std::map<QString, QString>>
    applicationTargets(const std::map<QString, std::map<QString, QString>>& settings);

    bool operator==(const BuildJobOutcome&) const = default;
};

} // namespace vosk
