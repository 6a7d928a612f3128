#include "RADurerirEdad/Data/LineConsumer.h"

#include "RADurerirEdad/Data/AccumulatingBuffer.h"

namespace radureriredad {

LineConsumer::LineConsumer(std::shared_ptr<duzudevi::SerialQueue> queue, LineBytes consumer)
    : m_queue(std::move(queue))
    , m_consumer(std::move(consumer))
{
}

std::shared_ptr<LineConsumer> LineConsumer::forText(std::shared_ptr<duzudevi::SerialQueue> queue, LineText consumer)
{
    LineBytes decoding = [consumer = std::move(consumer)](const QByteArray& line) {
        consumer(decodeUtf8(line).value_or(QStringLiteral("non-utf8")));
    };
    return std::make_shared<LineConsumer>(std::move(queue), std::move(decoding));
}

std::shared_ptr<duzudevi::SerialQueue> LineConsumer::privateQueue()
{
    return std::make_shared<duzudevi::SerialQueue>(QStringLiteral("radureriredad.line-consumer"));
}

void LineConsumer::deliver(QByteArray line)
{
    if (!m_queue) {
        m_consumer(line);
        return;
    }
    m_queue->async([consumer = m_consumer, line = std::move(line)] { consumer(line); });
}

void LineConsumer::consumeData(const QByteArray& chunk)
{
    std::scoped_lock lock(m_mutex);
    if (!m_pending)
        return;
    QByteArray& pending = *m_pending;
    // Only the new bytes are searched: a long line fed in many chunks stays linear.
    qsizetype searchFrom = pending.size();
    pending.append(chunk);
    qsizetype lineStart = 0;
    while (true) {
        const qsizetype end = pending.indexOf('\n', searchFrom);
        if (end < 0)
            break;
        deliver(pending.mid(lineStart, end - lineStart));
        lineStart = end + 1;
        searchFrom = lineStart;
    }
    if (lineStart > 0)
        pending.remove(0, lineStart);
}

void LineConsumer::consumeEndOfFile()
{
    std::scoped_lock lock(m_mutex);
    if (!m_pending)
        return;
    QByteArray last = std::move(*m_pending);
    m_pending.reset();
    if (!last.isEmpty())
        deliver(std::move(last));
    if (!m_queue) {
        m_finished.happen();
        return;
    }
    m_queue->async([finished = m_finished] { finished.happen(); });
}

} // namespace radureriredad
