#include "RADurerirEdad/Logging/CompositeLogger.h"

namespace radureriredad {

CompositeLogger::CompositeLogger(std::vector<LoggerPointer> loggers)
    : m_loggers(std::move(loggers))
{
}

LoggerPointer CompositeLogger::log(const QString& message) const
{
    const QString trimmed = message.trimmed();
    if (!trimmed.isEmpty()) {
        for (const LoggerPointer& logger : m_loggers)
            logger->log(trimmed);
    }
    return self();
}

LoggerPointer CompositeLogger::info() const
{
    return mapped([](const ControlCoreLogger& logger) { return logger.info(); });
}

LoggerPointer CompositeLogger::debug() const
{
    return mapped([](const ControlCoreLogger& logger) { return logger.debug(); });
}

LoggerPointer CompositeLogger::error() const
{
    return mapped([](const ControlCoreLogger& logger) { return logger.error(); });
}

LoggerPointer CompositeLogger::withName(const QString& name) const
{
    return mapped([&name](const ControlCoreLogger& logger) { return logger.withName(name); });
}

LoggerPointer CompositeLogger::withDateFormatEnabled(bool enabled) const
{
    return mapped([enabled](const ControlCoreLogger& logger) { return logger.withDateFormatEnabled(enabled); });
}

} // namespace radureriredad
