#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

namespace radureriredad {

// Writes to the system log (syslog(3)) at the priority of its level, the
// text unchanged; a named logger puts its name in square brackets first.
class SystemLogLogger final : public ControlCoreLogger {
public:
    SystemLogLogger(std::optional<QString> name, ControlCoreLogLevel level);

    LoggerPointer log(const QString& message) const override;
    LoggerPointer info() const override;
    LoggerPointer debug() const override;
    LoggerPointer error() const override;
    LoggerPointer withName(const QString& name) const override;
    LoggerPointer withDateFormatEnabled(bool) const override { return self(); }
    std::optional<QString> name() const override { return m_name; }
    ControlCoreLogLevel level() const override { return m_level; }
    QString description() const override { return QStringLiteral("SystemLogLogger"); }

    // The syslog priority of a level.
    static int priority(ControlCoreLogLevel level);

private:
    std::optional<QString> m_name;
    ControlCoreLogLevel m_level;
};

} // namespace radureriredad
