#include "RADurerirEdad/Logging/SystemLogLogger.h"

#include <mutex>
#include <syslog.h>

namespace radureriredad {

namespace {

// The service's one identity in the system log.
void openSystemLog()
{
    static std::once_flag opened;
    std::call_once(opened, [] { openlog("radureriredad", LOG_PID, LOG_USER); });
}

} // namespace

SystemLogLogger::SystemLogLogger(std::optional<QString> name, ControlCoreLogLevel level)
    : m_name(std::move(name))
    , m_level(level)
{
}

int SystemLogLogger::priority(ControlCoreLogLevel level)
{
    switch (level) {
    case ControlCoreLogLevel::error:
        return LOG_ERR;
    case ControlCoreLogLevel::info:
        return LOG_INFO;
    case ControlCoreLogLevel::debug:
        return LOG_DEBUG;
    case ControlCoreLogLevel::multiple:
        break;
    }
    return LOG_NOTICE;
}

LoggerPointer SystemLogLogger::log(const QString& message) const
{
    openSystemLog();
    const QString line = m_name ? u'[' + *m_name + QStringLiteral("] ") + message : message;
    syslog(priority(m_level), "%s", line.toUtf8().constData());
    return self();
}

LoggerPointer SystemLogLogger::info() const { return std::make_shared<SystemLogLogger>(m_name, ControlCoreLogLevel::info); }
LoggerPointer SystemLogLogger::debug() const { return std::make_shared<SystemLogLogger>(m_name, ControlCoreLogLevel::debug); }
LoggerPointer SystemLogLogger::error() const { return std::make_shared<SystemLogLogger>(m_name, ControlCoreLogLevel::error); }

LoggerPointer SystemLogLogger::withName(const QString& name) const
{
    return std::make_shared<SystemLogLogger>(name, m_level);
}

} // namespace radureriredad
