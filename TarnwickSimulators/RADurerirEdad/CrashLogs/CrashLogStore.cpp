#include "RADurerirEdad/CrashLogs/CrashLogStore.h"

#include "RADurerirEdad/CrashLogs/CrashLogAnnouncements.h"
#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

#include "Foundation/CancellableSleep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace radureriredad {

namespace {

// A name handed over from outside may only name a file inside the folder.
bool isSingleFileName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/')
        && !name.contains(QChar(u'\0'));
}

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

CrashLogStore::CrashLogStore(QStringList directories, LoggerPointer logger)
    : m_directories(std::move(directories))
    , m_logger(std::move(logger))
{
}

std::optional<CrashLogInfo> CrashLogStore::ingestLog(const QString& path)
{
    const QString key = QFileInfo(path).fileName();
    {
        std::scoped_lock lock(m_mutex);
        if (m_ingested.count(key))
            return std::nullopt;
    }
    try {
        return addIngested(CrashLogInfo::fromCrashLog(path));
    } catch (const duzudevi::UserFacingError&) {
        m_logger->log(QStringLiteral("Could not obtain crash info for ") + path);
        return std::nullopt;
    }
}

CrashLogInfo CrashLogStore::addIngested(const CrashLogInfo& info)
{
    m_logger->log(QStringLiteral("Ingesting Crash Log ") + info.description());
    {
        std::scoped_lock lock(m_mutex);
        m_ingested[info.name()] = info;
    }
    CrashLogAnnouncements::announce(info);
    return info;
}

QList<CrashLogInfo> CrashLogStore::ingestAllExistingInDirectory()
{
    QList<CrashLogInfo> ingested;
    for (const QString& folder : m_directories) {
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                           QDir::Unsorted);
        for (const QString& entry : entries) {
            if (std::optional<CrashLogInfo> info = ingestLog(folder + u'/' + entry))
                ingested.append(std::move(*info));
        }
    }
    return ingested;
}

std::optional<CrashLogInfo> CrashLogStore::ingestCrashLogData(const QByteArray& bytes, const QString& name)
{
    if (!isSingleFileName(name))
        return std::nullopt;
    {
        std::scoped_lock lock(m_mutex);
        if (m_ingested.count(name))
            return std::nullopt;
    }
    if (!CrashLogInfo::isParsableCrashLog(bytes))
        return std::nullopt;
    for (const QString& folder : m_directories) {
        if (!QDir().mkpath(folder))
            continue;
        const QString path = folder + u'/' + name;
        if (writeAtomically(path, bytes))
            return ingestLog(path);
    }
    return std::nullopt;
}

std::optional<CrashLogInfo> CrashLogStore::ingestedCrashLog(const QString& name) const
{
    std::scoped_lock lock(m_mutex);
    const auto found = m_ingested.find(name);
    return found == m_ingested.end() ? std::nullopt : std::optional(found->second);
}

QList<CrashLogInfo> CrashLogStore::ingestedCrashLogs(const CrashLogPredicate& predicate) const
{
    std::map<QString, CrashLogInfo> snapshot;
    {
        std::scoped_lock lock(m_mutex);
        snapshot = m_ingested;
    }
    QList<CrashLogInfo> matching;
    for (const auto& [name, info] : snapshot) {
        if (predicate.matches(info))
            matching.append(info);
    }
    return matching;
}

QList<CrashLogInfo> CrashLogStore::pruneCrashLogs(const CrashLogPredicate& predicate)
{
    std::scoped_lock lock(m_mutex);
    QList<CrashLogInfo> pruned;
    for (auto entry = m_ingested.begin(); entry != m_ingested.end();) {
        if (predicate.matches(entry->second)) {
            pruned.append(entry->second);
            entry = m_ingested.erase(entry);
        } else {
            ++entry;
        }
    }
    return pruned;
}

std::shared_ptr<CrashLogListener> CrashLogStore::listenForNextCrashLog(CrashLogPredicate predicate) const
{
    return CrashLogListener::listen(std::move(predicate));
}

QCoro::Task<CrashLogInfo> CrashLogStore::nextCrashLog(CrashLogPredicate predicate, duzudevi::CancellationToken cancellation) const
{
    const std::shared_ptr<CrashLogListener> listener = listenForNextCrashLog(std::move(predicate));
    co_return co_await listener->next(std::move(cancellation));
}

CrashLogNotifier& CrashLogNotifier::sharedInstance()
{
    static CrashLogNotifier notifier(ControlCoreGlobalConfiguration::defaultLogger());
    return notifier;
}

CrashLogNotifier::CrashLogNotifier(LoggerPointer logger)
    : m_store(CrashLogInfo::diagnosticReportsPaths(), std::move(logger))
    , m_sinceDate(QDateTime::currentDateTime())
{
}

bool CrashLogNotifier::startListening(bool onlyNew)
{
    std::scoped_lock lock(m_sinceMutex);
    m_sinceDate = onlyNew ? QDateTime::currentDateTime() : QDateTime::fromSecsSinceEpoch(0);
    return true;
}

QDateTime CrashLogNotifier::sinceDate() const
{
    std::scoped_lock lock(m_sinceMutex);
    return m_sinceDate;
}

QCoro::Task<std::optional<CrashLogInfo>> CrashLogNotifier::readCandidate(QString path)
{
    const QFileInfo file(path);
    if (const std::optional<ReadReport> known = knownReport(path);
        known && known->modified == file.lastModified() && known->size == file.size())
        co_return known->info;
    ReadReport read{file.lastModified(), file.size(), std::nullopt};
    try {
        read.info = co_await CrashLogInfo::readCrashLog(path);
    } catch (const duzudevi::UserFacingError&) {
    }
    rememberReport(path, read);
    co_return read.info;
}

std::optional<CrashLogNotifier::ReadReport> CrashLogNotifier::knownReport(const QString& path)
{
    std::scoped_lock lock(m_readReportsMutex);
    const auto known = m_readReports.find(path);
    return known == m_readReports.end() ? std::nullopt : std::optional(known->second);
}

void CrashLogNotifier::rememberReport(const QString& path, const ReadReport& read)
{
    std::scoped_lock lock(m_readReportsMutex);
    m_readReports[path] = read;
}

QCoro::Task<std::optional<CrashLogInfo>> CrashLogNotifier::scanOnce(CrashLogPredicate predicate)
{
    const QDateTime cutOff = sinceDate();
    for (const QString& folder : CrashLogInfo::diagnosticReportsPaths()) {
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QString& entry : entries) {
            if (!CrashLogInfo::isCrashLogCandidate(entry, folder, cutOff))
                continue;
            const std::optional<CrashLogInfo> candidate = co_await readCandidate(folder + u'/' + entry);
            if (candidate && predicate.matches(*candidate)) {
                m_store.ingestLog(candidate->crashPath);
                co_return candidate;
            }
        }
    }
    co_return std::nullopt;
}

QCoro::Task<CrashLogInfo> CrashLogNotifier::nextCrashLog(CrashLogPredicate predicate, duzudevi::CancellationToken cancellation)
{
    startListening(true);
    while (true) {
        cancellation.throwIfCancelled();
        const std::optional<CrashLogInfo> found = co_await scanOnce(predicate);
        if (found)
            co_return *found;
        co_await duzudevi::sleepFor(std::chrono::milliseconds(100), cancellation);
    }
}

} // namespace radureriredad
