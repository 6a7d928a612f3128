#pragma once

#include "RADurerirEdad/Data/DataConsumer.h"

#include "Foundation/SerialQueue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace radureriredad {

// Splits a stream into lines at line feeds (a carriage return before one
// stays in the line) and hands each line, without its line feed, to a
// callback: on the producer's thread, or in order on a serial queue.
class LineConsumer : public DataConsumer, public DataConsumerLifecycle {
public:
    using LineBytes = std::function<void(const QByteArray&)>;
    using LineText = std::function<void(const QString&)>;

    // No queue: lines are delivered before consumeData returns, under the
    // consumer's lock, so the callback must not feed this consumer.
    LineConsumer(std::shared_ptr<duzudevi::SerialQueue> queue, LineBytes consumer);
    // A line that is not UTF-8 arrives as "non-utf8".
    static std::shared_ptr<LineConsumer> forText(std::shared_ptr<duzudevi::SerialQueue> queue, LineText consumer);

    // A new serial queue for lines off the producer's thread.
    static std::shared_ptr<duzudevi::SerialQueue> privateQueue();

    void consumeData(const QByteArray& chunk) override;
    void consumeEndOfFile() override;
    QString description() const override { return QStringLiteral("Line Consumer"); }
    AsyncEvent<Happened> finishedConsuming() const override { return m_finished; }

private:
    void deliver(QByteArray line);

    std::shared_ptr<duzudevi::SerialQueue> m_queue;
    LineBytes m_consumer;
    std::mutex m_mutex;
    // The unterminated start of a line; none once the end of file was processed.
    std::optional<QByteArray> m_pending = QByteArray();
    AsyncEvent<Happened> m_finished;
};

} // namespace radureriredad
