#pragma once

#include "RADurerirEdad/Data/DataConsumer.h"

#include "Foundation/SerialQueue.h"

#include <QFuture>

#include <atomic>
#include <memory>

namespace radureriredad {

// Writes each chunk to a descriptor with one write on the caller's thread;
// results are not examined. The first end of file closes the descriptor when asked.
class SynchronousFileWriter final : public DataConsumer, public DataConsumerLifecycle {
public:
    SynchronousFileWriter(int fileDescriptor, bool closeOnEndOfFile);
    // Throws FileWriterError; the writer closes the file at end of file.
    static std::shared_ptr<SynchronousFileWriter> forFilePath(const QString& path);

    void consumeData(const QByteArray& chunk) override;
    void consumeEndOfFile() override;
    DataConsumption consumption() const override { return {DataConsumption::Kind::synchronous, 0}; }
    QString description() const override { return QStringLiteral("Sync File Writer"); }
    AsyncEvent<Happened> finishedConsuming() const override { return m_finished; }

private:
    int m_fileDescriptor;
    bool m_closeOnEndOfFile;
    AsyncEvent<Happened> m_finished;
};

// Writes on a serial queue of its own, in the order chunks arrive; the end of
// file closes the descriptor (when asked) after every earlier chunk is
// written, and only then has it finished consuming. A reader that is gone
// (a closed pipe) is no signal: writes use no SIGPIPE.
class AsynchronousFileWriter final : public DataConsumer, public DataConsumerLifecycle {
public:
    AsynchronousFileWriter(int fileDescriptor, bool closeOnEndOfFile);
    // Throws FileWriterError; the writer closes the file at end of file.
    static std::shared_ptr<AsynchronousFileWriter> forFilePath(const QString& path);
    ~AsynchronousFileWriter() override;

    void consumeData(const QByteArray& chunk) override;
    // The same, settled once the chunk is written (or failed with the
    // write's errno as a SubprocessError, inputUnavailable).
    QFuture<void> writeAndNotify(const QByteArray& chunk);
    void consumeEndOfFile() override;
    QString description() const override { return QStringLiteral("Async File Writer"); }
    AsyncEvent<Happened> finishedConsuming() const override { return m_finished; }

private:
    struct Target;
    std::shared_ptr<Target> m_target;
    std::shared_ptr<duzudevi::SerialQueue> m_queue;
    std::atomic_bool m_ended{false};
    AsyncEvent<Happened> m_finished;
};

} // namespace radureriredad
