#pragma once

#include "RADurerirEdad/CrashLogs/ParsedCrashLog.h"
#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <memory>
#include <optional>

namespace radureriredad {

enum class CrashLogInfoProcessType : quint64 { system = 1, application = 2, custom = 4 };

// The summary of one crash report file. Immutable.
struct CrashLogInfo {
    QString crashPath;
    QString executablePath;
    QString identifier;
    QString processName;
    qint32 processIdentifier = -1;
    QString parentProcessName;
    qint32 parentProcessIdentifier = -1;
    QDateTime date;
    CrashLogInfoProcessType processType = CrashLogInfoProcessType::custom;
    std::optional<QString> exceptionDescription;
    std::optional<QString> crashedThreadDescription;
    std::optional<QString> coalitionName;

    // The report's file name.
    QString name() const;
    QString description() const;

    // The user's "Library/Logs/DiagnosticReports", then the host's.
    static QStringList diagnosticReportsPaths();

    // Throw CrashLogError.
    static CrashLogInfo fromCrashLog(const QString& path);
    static CrashLogInfo fromCrashLogData(const QByteArray& bytes, const QString& path);
    static CrashLogInfo makeCrashLogInfo(const QString& text, const QString& crashPath);
    static QCoro::Task<CrashLogInfo> readCrashLog(QString path);
    static bool isParsableCrashLog(const QByteArray& bytes);
    // "crash" or "ips", modified at or after the date.
    static bool isCrashLogCandidate(const QString& name, const QString& folder, const QDateTime& since);
    // Every report of the two folders modified since the date; never fails.
    static QCoro::Task<QList<CrashLogInfo>> crashInfo(QDateTime afterDate, LoggerPointer logger);

    // The whole report as text; throws CrashLogError (readFailed).
    QString loadRawCrashLogString() const;

    bool operator==(const CrashLogInfo&) const = default;
};

// A summary with the whole report.
struct CrashReport {
    CrashLogInfo info;
    QString contents;

    static CrashReport obtain(const CrashLogInfo& info);
    QString description() const;
};

} // namespace radureriredad
