#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include "RADurerirEdad/Data/DataConsumer.h"

#include <memory>
#include <mutex>

namespace radureriredad {

// Formats each trimmed, non-empty message as one line ("<date> [name]
// message\n", date and name when set) and hands it to a consumer in one
// call. Loggers derived from one share its lock, so lines never interleave.
// It never sends the end of file.
class ConsumerLogger final : public ControlCoreLogger {
public:
    explicit ConsumerLogger(std::shared_ptr<DataConsumer> consumer);
    // Lines written to the descriptor, one write each.
    static std::shared_ptr<ConsumerLogger> forDescriptor(int fileDescriptor, bool closeOnEndOfFile);

    LoggerPointer log(const QString& message) const override;
    LoggerPointer info() const override { return self(); }
    LoggerPointer debug() const override { return self(); }
    LoggerPointer error() const override { return self(); }
    LoggerPointer withName(const QString& name) const override;
    LoggerPointer withDateFormatEnabled(bool enabled) const override;
    std::optional<QString> name() const override { return m_name; }
    ControlCoreLogLevel level() const override { return ControlCoreLogLevel::info; }
    QString description() const override { return QStringLiteral("ConsumerLogger"); }

private:
    ConsumerLogger(std::shared_ptr<DataConsumer> consumer, std::shared_ptr<std::mutex> writeLock,
                   bool withDates, std::optional<QString> name);

    std::shared_ptr<DataConsumer> m_consumer;
    std::shared_ptr<std::mutex> m_writeLock;
    bool m_withDates = false;
    std::optional<QString> m_name;
};

} // namespace radureriredad
