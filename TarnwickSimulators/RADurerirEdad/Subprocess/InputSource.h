#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <memory>
#include <mutex>

namespace radureriredad {

class AsynchronousFileWriter;

// What a child reads on its standard input over time. Chunks written before
// a launch connects it are buffered and go first; after finish() nothing more
// is written, and the child sees end of file after the last chunk.
class InputSource {
public:
    void write(const QByteArray& chunk);
    // Once connected and flushed, returns when the chunk is in the pipe;
    // before that, as soon as it is buffered. Throws SubprocessError.
    QCoro::Task<> writeAndWait(QByteArray chunk);
    void finish();

    // For the launch: a pipe whose write end this source now feeds; the read
    // end is returned for the child. Throws SubprocessError (inputUnavailable),
    // also when the source was connected before.
    int connect();

private:
    enum class Phase { pending, flushing, writing, closed };

    void flush(const std::shared_ptr<AsynchronousFileWriter>& writer);
    // The writer when the source writes straight to it; else the chunk is queued or dropped.
    std::shared_ptr<AsynchronousFileWriter> queueOrTakeWriter(const QByteArray& chunk);

    std::mutex m_mutex;
    Phase m_phase = Phase::pending;
    QList<QByteArray> m_queued;
    bool m_finished = false;
    std::shared_ptr<AsynchronousFileWriter> m_writer;
};

} // namespace radureriredad
