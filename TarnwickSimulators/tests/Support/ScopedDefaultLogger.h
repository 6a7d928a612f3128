/*
 * Reads the current default logger before installing the given one, and puts it back on
 * destruction. The default is shared by the whole process, so nested scopes must end in reverse
 * order.
 */
#pragma once

#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

namespace simtest {

// Replaces the process's default logger for a test's scope.
class ScopedDefaultLogger {
public:
    explicit ScopedDefaultLogger(radureriredad::LoggerPointer logger) : m_previous(radureriredad::ControlCoreGlobalConfiguration::defaultLogger())
    {
        radureriredad::ControlCoreGlobalConfiguration::setDefaultLogger(std::move(logger));
    }
    ~ScopedDefaultLogger() { radureriredad::ControlCoreGlobalConfiguration::setDefaultLogger(m_previous); }

    // A copy would restore the previous logger a second time, possibly while the first scope still
    // runs.
    ScopedDefaultLogger(const ScopedDefaultLogger&) = delete;
    ScopedDefaultLogger& operator=(const ScopedDefaultLogger&) = delete;

private:
    radureriredad::LoggerPointer m_previous;
};

} // namespace simtest
