#include "RADurerirEdad/Logging/ConsumerLogger.h"

#include "RADurerirEdad/IO/FileWriter.h"
#include "RADurerirEdad/Text/DateText.h"

namespace radureriredad {

ConsumerLogger::ConsumerLogger(std::shared_ptr<DataConsumer> consumer)
    : ConsumerLogger(std::move(consumer), std::make_shared<std::mutex>(), false, std::nullopt)
{
}

ConsumerLogger::ConsumerLogger(std::shared_ptr<DataConsumer> consumer, std::shared_ptr<std::mutex> writeLock,
                               bool withDates, std::optional<QString> name)
    : m_consumer(std::move(consumer))
    , m_writeLock(std::move(writeLock))
    , m_withDates(withDates)
    , m_name(std::move(name))
{
}

std::shared_ptr<ConsumerLogger> ConsumerLogger::forDescriptor(int fileDescriptor, bool closeOnEndOfFile)
{
    return std::make_shared<ConsumerLogger>(std::make_shared<SynchronousFileWriter>(fileDescriptor, closeOnEndOfFile));
}

LoggerPointer ConsumerLogger::log(const QString& message) const
{
    const QString trimmed = message.trimmed();
    if (trimmed.isEmpty())
        return self();
    QString line;
    if (m_withDates)
        line += logLineDate(QDateTime::currentDateTime()) + u' ';
    if (m_name)
        line += u'[' + *m_name + QStringLiteral("] ");
    line += trimmed + u'\n';
    const QByteArray bytes = line.toUtf8();
    std::scoped_lock lock(*m_writeLock);
    m_consumer->consumeData(bytes);
    return self();
}

LoggerPointer ConsumerLogger::withName(const QString& name) const
{
    return std::shared_ptr<ConsumerLogger>(new ConsumerLogger(m_consumer, m_writeLock, m_withDates, name));
}

LoggerPointer ConsumerLogger::withDateFormatEnabled(bool enabled) const
{
    return std::shared_ptr<ConsumerLogger>(new ConsumerLogger(m_consumer, m_writeLock, enabled, m_name));
}

} // namespace radureriredad
