#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include "RADurerirEdad/Data/DataConsumer.h"

#include <QStringDecoder>
#include <mutex>

namespace radureriredad {

// Writes each chunk it is given, trimmed of line breaks, as one message.
// A multi-byte character split between chunks is carried to the next chunk,
// and bytes that are not UTF-8 show as U+FFFD, so no output is lost.
class LoggingDataConsumer final : public DataConsumer {
public:
    explicit LoggingDataConsumer(LoggerPointer logger);

    void consumeData(const QByteArray& chunk) override;
    void consumeEndOfFile() override;
    QString description() const override { return QStringLiteral("Logging Consumer"); }

private:
    LoggerPointer m_logger;
    std::mutex m_mutex;
    QStringDecoder m_decoder;
};

} // namespace radureriredad
