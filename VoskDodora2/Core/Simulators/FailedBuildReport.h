#pragma once

#include "Core/BuildMachines/BuildJobOutcome.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/XcodeBuildArguments.h"
#include "Core/Simulators/SimulatorRunServices.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// What a failed build before launch sends out of the app: an error log line
// with the log's tail and a crash report with the whole log, both with the
// build's environment values, the repository's stored key values and
// anything that looks like a secret blanked. Taken whole at the failure, so
// it goes out even when the manager is gone by then.
struct FailedBuildReport {
    QString assetName;
    QString reason;
    QString log;
    QStringList environmentValues;
    std::optional<ScopedRepository> repository;

    static FailedBuildReport make(const QString& assetName, const XcodeBuildArguments& arguments,
                                  const BuildJobOutcome& outcome, std::optional<ScopedRepository> repository);

    // Reads the stored key values off the main thread first. When they cannot
    // be read, the log line goes without the log's tail and no crash report
    // is sent: what is not known cannot be blanked.
    static QCoro::Task<> send(FailedBuildReport report, SimulatorRunServices services);
};

} // namespace vosk
