#include "RADurerirEdad/CrashLogs/CrashLogInfo.h"

#include "RADurerirEdad/CrashLogs/CrashLogError.h"
#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Host/HostPaths.h"
#include "RADurerirEdad/Text/DateText.h"
#include "RADurerirEdad/Text/TextOrNil.h"

#include "Foundation/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace radureriredad {

namespace {

CrashLogInfoProcessType processTypeOf(const QString& executablePath)
{
    if (executablePath.contains(QStringLiteral("Platforms/iPhoneSimulator.platform")))
        return CrashLogInfoProcessType::system;
    if (executablePath.contains(QStringLiteral(".app")))
        return CrashLogInfoProcessType::application;
    return CrashLogInfoProcessType::custom;
}

std::optional<QString> presentText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

void requireFields(const ParsedCrashLog& parsed)
{
    const std::pair<bool, const char*> checks[] = {
        {parsed.processName.isEmpty(), "process name"},
        {parsed.identifier.isEmpty(), "identifier"},
        {parsed.parentProcessName.isEmpty(), "parent process name"},
        {parsed.executablePath.isEmpty(), "executable path"},
        {parsed.processIdentifier == -1, "process identifier"},
        {parsed.parentProcessIdentifier == -1, "parent process identifier"},
    };
    for (const auto& [missing, field] : checks) {
        if (missing)
            throw CrashLogError::missingField(QString::fromLatin1(field));
    }
}

std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

duzudevi::SerialQueue& readingQueue()
{
    static duzudevi::SerialQueue queue(QStringLiteral("radureriredad.crash-log-reading"));
    return queue;
}

std::function<std::optional<QByteArray>()> fileReader(QString path)
{
    return [path] { return readAll(path); };
}

} // namespace

QString CrashLogInfo::name() const { return QFileInfo(crashPath).fileName(); }

QString CrashLogInfo::description() const
{
    return QStringLiteral("Identifier ") + identifier + QStringLiteral(" | Executable Path ") + executablePath
        + QStringLiteral(" | Process ") + processName + QStringLiteral(" | pid %1").arg(processIdentifier)
        + QStringLiteral(" | Parent ") + parentProcessName + QStringLiteral(" | ppid %1").arg(parentProcessIdentifier)
        + QStringLiteral(" | Date ") + standardDateDescription(date) + QStringLiteral(" | Path ") + crashPath
        + QStringLiteral(" | Exception: ") + textOrNil(exceptionDescription) + QStringLiteral(" | Trace: ")
        + textOrNil(crashedThreadDescription);
}

QStringList CrashLogInfo::diagnosticReportsPaths()
{
    return {QDir::homePath() + QStringLiteral("/Library/Logs/DiagnosticReports"),
            HostPaths::resolve(QStringLiteral("/Library/Logs/DiagnosticReports"))};
}

CrashLogInfo CrashLogInfo::makeCrashLogInfo(const QString& text, const QString& crashPath)
{
    ParsedCrashLog parsed;
    if (text.startsWith(u'{')) {
        try {
            parsed = parseJsonCrashLog(text);
        } catch (const duzudevi::UserFacingError& error) {
            throw CrashLogError::parseFailed(error.message());
        }
    } else {
        parsed = parsePlainTextCrashLog(text);
    }
    requireFields(parsed);
    return {crashPath,
            parsed.executablePath,
            parsed.identifier,
            parsed.processName,
            parsed.processIdentifier,
            parsed.parentProcessName,
            parsed.parentProcessIdentifier,
            parsed.date,
            processTypeOf(parsed.executablePath),
            presentText(parsed.exceptionDescription),
            presentText(parsed.crashedThreadDescription),
            presentText(parsed.coalitionName)};
}

CrashLogInfo CrashLogInfo::fromCrashLogData(const QByteArray& bytes, const QString& path)
{
    if (bytes.isEmpty())
        throw CrashLogError::fileEmpty(path);
    const std::optional<QString> text = decodeUtf8(bytes);
    if (!text)
        throw CrashLogError::stringExtractionFailed(path);
    return makeCrashLogInfo(*text, path);
}

CrashLogInfo CrashLogInfo::fromCrashLog(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        throw CrashLogError::fileDoesNotExist(path);
    if (!file.isReadable())
        throw CrashLogError::fileNotReadable(path);
    const std::optional<QByteArray> bytes = readAll(path);
    if (!bytes)
        throw CrashLogError::dataReadFailed(path);
    return fromCrashLogData(*bytes, path);
}

QCoro::Task<CrashLogInfo> CrashLogInfo::readCrashLog(QString path)
{
    std::function<std::optional<QByteArray>()> read = fileReader(path);
    const std::optional<QByteArray> bytes = co_await readingQueue().run(read);
    if (!bytes)
        throw CrashLogError::dataReadFailed(path);
    co_return fromCrashLogData(*bytes, path);
}

bool CrashLogInfo::isParsableCrashLog(const QByteArray& bytes)
{
    const std::optional<QString> text = decodeUtf8(bytes);
    if (!text)
        return false;
    try {
        makeCrashLogInfo(*text, QString());
        return true;
    } catch (const CrashLogError&) {
        return false;
    }
}

bool CrashLogInfo::isCrashLogCandidate(const QString& name, const QString& folder, const QDateTime& since)
{
    const QString extension = QFileInfo(name).suffix();
    if (extension != QStringLiteral("crash") && extension != QStringLiteral("ips"))
        return false;
    const QFileInfo file(folder + u'/' + name);
    const QDateTime modified = file.lastModified();
    return modified.isValid() && modified >= since;
}

QCoro::Task<QList<CrashLogInfo>> CrashLogInfo::crashInfo(QDateTime afterDate, LoggerPointer logger)
{
    QList<CrashLogInfo> summaries;
    for (const QString& folder : diagnosticReportsPaths()) {
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QString& entry : entries) {
            if (!isCrashLogCandidate(entry, folder, afterDate))
                continue;
            try {
                summaries.append(co_await readCrashLog(folder + u'/' + entry));
            } catch (const duzudevi::UserFacingError& error) {
                if (logger)
                    logger->log(QStringLiteral("Error parsing log ") + error.message());
            }
        }
    }
    co_return summaries;
}

QString CrashLogInfo::loadRawCrashLogString() const
{
    const std::optional<QByteArray> bytes = readAll(crashPath);
    const std::optional<QString> text = bytes ? decodeUtf8(*bytes) : std::nullopt;
    if (!text)
        throw CrashLogError::readFailed(crashPath);
    return *text;
}

CrashReport CrashReport::obtain(const CrashLogInfo& info) { return {info, info.loadRawCrashLogString()}; }

QString CrashReport::description() const
{
    return QStringLiteral("Crash Info: ") + info.description() + QStringLiteral(" \n Crash Report: ") + contents + u'\n';
}

} // namespace radureriredad
