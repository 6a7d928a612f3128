/*
 * Formats log records as text, writes them to two sinks and passes warnings and errors on to crash
 * reporting. log() and breadcrumb() mask the message and the fields before format() joins them, so
 * a new path to a sink has to mask first as well. The sinks are set at construction and called
 * without a lock, so they must bear calls from several threads.
 */
#include "AppShell/SimpleLogger.h"

#include "AppShell/CrashReporting.h"
#include "AppShell/LogFieldMasking.h"

#include <QStringList>

#include <cstdio>
#include <mutex>
#include <syslog.h>

namespace vosk {

namespace {

using duzudevi::LogFields;
using duzudevi::VidivLogLevel;

// The identity openlog keeps a pointer to, so it must outlive the process's logging.
void openSystemLogOnce()
{
    static std::once_flag opened;
    std::call_once(opened, [] { openlog("Tarnwick", LOG_PID, LOG_USER); });
}

void printToStandardOutput(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stdout, "%s\n", bytes.constData());
}

void writeToSyslog(SystemLogType type, const QString& line)
{
    openSystemLogOnce();
    // The line is an argument to "%s" and not the format itself, because a percent sign in a
    // message would be read as a conversion.
    syslog(type == SystemLogType::error ? LOG_ERR : LOG_INFO, "%s", line.toUtf8().constData());
}

SystemLogType systemLogType(VidivLogLevel level)
{
    // A warning is filed as an error here, though its line still begins with "[WARN]".
    return level == VidivLogLevel::info ? SystemLogType::info : SystemLogType::error;
}

} // namespace

LogLineSinks LogLineSinks::standard()
{
    return {printToStandardOutput, writeToSyslog};
}

SimpleLogger::SimpleLogger(LogLineSinks sinks)
    : m_sinks(std::move(sinks))
{
}

QString SimpleLogger::prefix(VidivLogLevel level)
{
    switch (level) {
    case VidivLogLevel::info:
        return QStringLiteral("[INFO]");
    case VidivLogLevel::warning:
        return QStringLiteral("[WARN]");
    case VidivLogLevel::error:
        return QStringLiteral("[ERROR]");
    }
    return QStringLiteral("[INFO]");
}

// Prefix "[WARN]", message "Retry" and fields b=2, a=1 give "[WARN] Retry | a=1 b=2"; without
// fields the line ends after "Retry". A value QVariant cannot turn into a string, such as a map,
// leaves nothing after its equals sign.
QString SimpleLogger::format(const QString& prefix, const QString& message, const LogFields& fields)
{
    QStringList pairs;
    // QVariantMap keeps its keys in ascending order.
    for (auto field = fields.begin(); field != fields.end(); ++field)
        pairs.append(field.key() + u'=' + field.value().toString().replace(u'\n', QStringLiteral("\\n")));
    const QString joined = pairs.join(u' ');
    QString line = prefix + u' ' + message;
    if (!joined.isEmpty())
        line += QStringLiteral(" | ") + joined;
    return line;
}

void SimpleLogger::log(VidivLogLevel level, const QString& message, const LogFields& fields)
{
    const LogFields safeFields = LogFieldMasking::masked(fields);
    const QString safeMessage = LogFieldMasking::maskedText(message);
    const QString line = format(prefix(level), safeMessage, safeFields);
    m_sinks.printLine(line);
    m_sinks.writeSystemLog(systemLogType(level), line);
    if (level != VidivLogLevel::info)
        CrashReporting::captureMessage(safeMessage, level, safeFields);
}

// The level is ignored: a breadcrumb goes to the system log as info and is not sent to crash
// reporting.
void SimpleLogger::breadcrumb(const QString& message, const QString& category, VidivLogLevel,
                              const std::optional<LogFields>& fields)
{
    const LogFields safeFields = LogFieldMasking::masked(fields.value_or(LogFields()));
    const QString line = format(QStringLiteral("[BREADCRUMB] [") + category + u']', LogFieldMasking::maskedText(message),
                                safeFields);
    m_sinks.printLine(line);
    m_sinks.writeSystemLog(SystemLogType::info, line);
}

} // namespace vosk
