#pragma once

#include "RADurerirEdad/Data/DataConsumer.h"

#include <QStringList>
#include <mutex>
#include <optional>

namespace radureriredad {

// Keeps the bytes it is given, all of them or only the newest `capacity`.
// Taking bytes from the front is cheap (an offset, compacted now and then),
// so a reader that takes many small pieces stays linear.
class AccumulatingBuffer : public DataConsumer, public DataConsumerLifecycle {
public:
    // 0 keeps everything.
    explicit AccumulatingBuffer(qint64 capacity = 0);

    QByteArray data() const;
    // Split at every newline character (CR LF gives an empty element between);
    // bytes that are not UTF-8 give an empty list.
    QStringList lines() const;
    qint64 size() const;

    void consumeData(const QByteArray& chunk) override;
    void consumeEndOfFile() override;
    QString description() const override;
    AsyncEvent<Happened> finishedConsuming() const override { return m_finished; }

protected:
    // For the taking operations of a subclass: the held bytes, under the lock.
    template<class Take>
    auto withHeldBytes(Take take)
    {
        std::scoped_lock lock(m_mutex);
        return take(m_bytes, m_start);
    }

    static void compact(QByteArray& bytes, qsizetype& start);

private:
    mutable std::mutex m_mutex;
    QByteArray m_bytes;
    // Where the held bytes begin in m_bytes.
    qsizetype m_start = 0;
    qint64 m_capacity;
    AsyncEvent<Happened> m_finished;
};

// Strict UTF-8: none for bytes that are not.
std::optional<QString> decodeUtf8(const QByteArray& bytes);

} // namespace radureriredad
