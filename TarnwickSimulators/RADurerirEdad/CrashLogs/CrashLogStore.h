#pragma once

#include "RADurerirEdad/CrashLogs/CrashLogListener.h"
#include "RADurerirEdad/CrashLogs/CrashLogPredicate.h"

#include <map>
#include <mutex>

namespace radureriredad {

// The crash logs ingested from a list of folders, by file name: a name is
// read once, whatever folder it is in. Every new one is announced.
class CrashLogStore {
public:
    CrashLogStore(QStringList directories, LoggerPointer logger);

    // Every entry of every folder; returns those newly ingested by this call.
    QList<CrashLogInfo> ingestAllExistingInDirectory();
    // Writes a report handed over as bytes into the first folder that takes
    // it and ingests it. None when the name is stored already, is no single
    // file name, or the bytes are no crash report.
    std::optional<CrashLogInfo> ingestCrashLogData(const QByteArray& bytes, const QString& name);
    std::optional<CrashLogInfo> ingestedCrashLog(const QString& name) const;
    QList<CrashLogInfo> ingestedCrashLogs(const CrashLogPredicate& predicate) const;
    // Forgets the matching logs (their files stay) and returns them.
    QList<CrashLogInfo> pruneCrashLogs(const CrashLogPredicate& predicate);

    std::shared_ptr<CrashLogListener> listenForNextCrashLog(CrashLogPredicate predicate) const;
    // The next matching crash log that a store of this process ingests.
    QCoro::Task<CrashLogInfo> nextCrashLog(CrashLogPredicate predicate, duzudevi::CancellationToken cancellation) const;

    // Reads and records one file unless its name is stored; none on any failure.
    std::optional<CrashLogInfo> ingestLog(const QString& path);

private:
    CrashLogInfo addIngested(const CrashLogInfo& info);

    QStringList m_directories;
    LoggerPointer m_logger;
    mutable std::mutex m_mutex;
    std::map<QString, CrashLogInfo> m_ingested;
};

// The process-wide store over the diagnostic-report folders, and the wait
// for the next matching report by polling them every 0.1 s.
class CrashLogNotifier {
public:
    static CrashLogNotifier& sharedInstance();

    CrashLogStore& store() { return m_store; }
    // From now, or (false) from the beginning of time.
    bool startListening(bool onlyNew);
    QCoro::Task<CrashLogInfo> nextCrashLog(CrashLogPredicate predicate, duzudevi::CancellationToken cancellation);

    // One scan: the first report modified at or after the cut-off that matches.
    QCoro::Task<std::optional<CrashLogInfo>> scanOnce(CrashLogPredicate predicate);

private:
    // A report as last read: reread only when its time or size changed, so a
    // scan every 0.1 s does not parse every report again.
    struct ReadReport {
        QDateTime modified;
        qint64 size = 0;
        std::optional<CrashLogInfo> info;
    };

    explicit CrashLogNotifier(LoggerPointer logger);
    QDateTime sinceDate() const;
    QCoro::Task<std::optional<CrashLogInfo>> readCandidate(QString path);
    std::optional<ReadReport> knownReport(const QString& path);
    void rememberReport(const QString& path, const ReadReport& read);

    CrashLogStore m_store;
    // Waits of several threads may scan at once.
    std::mutex m_readReportsMutex;
    std::map<QString, ReadReport> m_readReports;
    mutable std::mutex m_sinceMutex;
    QDateTime m_sinceDate;
};

} // namespace radureriredad
