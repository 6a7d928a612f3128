#include "RADurerirEdad/Logging/LoggingDataConsumer.h"

namespace radureriredad {

namespace {

bool isLineBreak(QChar character)
{
    const char16_t unit = character.unicode();
    return (unit >= 0x0a && unit <= 0x0d) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

QString trimmedOfLineBreaks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isLineBreak(text.at(start)))
        ++start;
    while (end > start && isLineBreak(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

LoggingDataConsumer::LoggingDataConsumer(LoggerPointer logger)
    : m_logger(std::move(logger))
    , m_decoder(QStringDecoder::Utf8)
{
}

void LoggingDataConsumer::consumeData(const QByteArray& chunk)
{
    QString text;
    {
        std::scoped_lock lock(m_mutex);
        text = m_decoder(chunk);
    }
    const QString message = trimmedOfLineBreaks(text);
    if (!message.isEmpty())
        m_logger->log(message);
}

void LoggingDataConsumer::consumeEndOfFile() { }

} // namespace radureriredad
