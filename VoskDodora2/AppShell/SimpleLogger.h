#pragma once

#include "Logging/VidivLogger.h"

#include <QString>
#include <functional>

namespace vosk {

// How a line goes to the system log.
enum class SystemLogType { info, error };

// Where SimpleLogger writes its lines: standard output and the system log
// (syslog) unless a test gives its own.
struct LogLineSinks {
    std::function<void(const QString& line)> printLine;
    std::function<void(SystemLogType type, const QString& line)> writeSystemLog;

    static LogLineSinks standard();
};

// The app's logger for the agent library: every record becomes one line,
// "[INFO] message | key=value ...", on standard output and in the system
// log, with secrets masked first (LogFieldMasking). Any thread.
class SimpleLogger final : public duzudevi::VidivLogger {
public:
    explicit SimpleLogger(LogLineSinks sinks = LogLineSinks::standard());

    void log(duzudevi::VidivLogLevel level, const QString& message, const duzudevi::LogFields& fields) override;
    void breadcrumb(const QString& message, const QString& category, duzudevi::VidivLogLevel level,
                    const std::optional<duzudevi::LogFields>& fields) override;

    // The prefix, a space, the message and, with fields, " | " and the
    // fields as key=value in key order with line feeds written as "\n".
    static QString format(const QString& prefix, const QString& message, const duzudevi::LogFields& fields);
    static QString prefix(duzudevi::VidivLogLevel level);

private:
    LogLineSinks m_sinks;
};

} // namespace vosk
