#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace radureriredad {

enum class ControlCoreLogLevel { error, info, debug, multiple };

class ControlCoreLogger;
using LoggerPointer = std::shared_ptr<const ControlCoreLogger>;

// The service's logging interface. A logger never changes: deriving one at
// another level, with a name or with dates gives a logger (a new one or the
// same). Callers log at a level by deriving first: logger->error()->log(...).
// Safe from any thread.
class ControlCoreLogger : public std::enable_shared_from_this<ControlCoreLogger> {
public:
    virtual ~ControlCoreLogger() = default;

    virtual LoggerPointer log(const QString& message) const = 0;
    virtual LoggerPointer info() const = 0;
    virtual LoggerPointer debug() const = 0;
    virtual LoggerPointer error() const = 0;
    virtual LoggerPointer withName(const QString& name) const = 0;
    virtual LoggerPointer withDateFormatEnabled(bool enabled) const = 0;
    virtual std::optional<QString> name() const = 0;
    virtual ControlCoreLogLevel level() const = 0;
    // The logger's type, for the default logger's messages.
    virtual QString description() const = 0;

protected:
    LoggerPointer self() const { return shared_from_this(); }
};

} // namespace radureriredad
