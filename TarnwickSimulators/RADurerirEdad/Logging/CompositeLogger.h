#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include <vector>

namespace radureriredad {

// Fans each trimmed, non-empty message out to several loggers, in order.
class CompositeLogger final : public ControlCoreLogger {
public:
    explicit CompositeLogger(std::vector<LoggerPointer> loggers);

    LoggerPointer log(const QString& message) const override;
    LoggerPointer info() const override;
    LoggerPointer debug() const override;
    LoggerPointer error() const override;
    LoggerPointer withName(const QString& name) const override;
    LoggerPointer withDateFormatEnabled(bool enabled) const override;
    std::optional<QString> name() const override { return std::nullopt; }
    ControlCoreLogLevel level() const override { return ControlCoreLogLevel::multiple; }
    QString description() const override { return QStringLiteral("CompositeLogger"); }

    const std::vector<LoggerPointer>& loggers() const { return m_loggers; }

private:
    template<class Derive>
    LoggerPointer mapped(Derive derive) const
    {
        std::vector<LoggerPointer> derived;
        for (const LoggerPointer& logger : m_loggers)
            derived.push_back(derive(*logger));
        return std::make_shared<CompositeLogger>(std::move(derived));
    }

    std::vector<LoggerPointer> m_loggers;
};

} // namespace radureriredad
