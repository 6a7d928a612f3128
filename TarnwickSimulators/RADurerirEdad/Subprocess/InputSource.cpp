/*
 * Feeds a child's standard input through a pipe, accepting chunks before as well as after the pipe
 * exists. The phase, guarded by the mutex, decides where a chunk goes: into the queue while
 * pending or flushing, to the writer while writing, nowhere once closed. connect() makes the pipe
 * and drains the queue before direct writing begins, which keeps early chunks ahead of later ones.
 */
#include "RADurerirEdad/Subprocess/InputSource.h"

#include "RADurerirEdad/IO/FileWriter.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace radureriredad {

// Null means the chunk has been dealt with, either queued or, after finish(), dropped. A returned
// writer means the caller must still pass it the chunk, which it does without holding the mutex.
std::shared_ptr<AsynchronousFileWriter> InputSource::queueOrTakeWriter(const QByteArray& chunk)
{
    std::scoped_lock lock(m_mutex);
    if (m_finished || m_phase == Phase::closed)
        return nullptr;
    if (m_phase != Phase::writing) {
        m_queued.append(chunk);
        return nullptr;
    }
    return m_writer;
}

void InputSource::write(const QByteArray& chunk)
{
    if (const std::shared_ptr<AsynchronousFileWriter> writer = queueOrTakeWriter(chunk))
        writer->consumeData(chunk);
}

QCoro::Task<> InputSource::writeAndWait(QByteArray chunk)
{
    const std::shared_ptr<AsynchronousFileWriter> writer = queueOrTakeWriter(chunk);
    if (!writer)
        co_return;
    QFuture<void> written = writer->writeAndNotify(chunk);
    co_await written;
}

void InputSource::finish()
{
    std::shared_ptr<AsynchronousFileWriter> writer;
    {
        std::scoped_lock lock(m_mutex);
        if (m_finished || m_phase == Phase::closed)
            return;
        m_finished = true;
        // While pending or flushing only the flag is set; flush() closes the writer once the queue
        // is empty, so buffered chunks are not cut off.
        if (m_phase != Phase::writing)
            return;
        m_phase = Phase::closed;
        writer = m_writer;
    }
    writer->consumeEndOfFile();
}

int InputSource::connect()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw SubprocessError::inputUnavailable(errnoText(errno));
    auto writer = std::make_shared<AsynchronousFileWriter>(ends[1], true);
    {
        std::scoped_lock lock(m_mutex);
        // A second connect() undoes its own new pipe before throwing and leaves the first
        // connection as it was. On success the caller owns the returned read end.
        if (m_phase != Phase::pending) {
            ::close(ends[0]);
            writer->consumeEndOfFile();
            throw SubprocessError::inputUnavailable(QStringLiteral("this input source is already attached to a launch"));
        }
        m_phase = Phase::flushing;
        m_writer = writer;
    }
    flush(writer);
    return ends[0];
}

void InputSource::flush(const std::shared_ptr<AsynchronousFileWriter>& writer)
{
    while (true) {
        QList<QByteArray> batch;
        bool closing = false;
        {
            std::scoped_lock lock(m_mutex);
            batch.swap(m_queued);
            // The empty queue is seen and the phase changed under one lock. Otherwise a chunk
            // could be queued in between and stay there. Chunks that arrive while a batch is being
            // written are taken in the next round.
            if (batch.isEmpty()) {
                m_phase = m_finished ? Phase::closed : Phase::writing;
                closing = m_finished;
            }
        }
        if (batch.isEmpty()) {
            if (closing)
                writer->consumeEndOfFile();
            return;
        }
        for (const QByteArray& chunk : batch)
            writer->consumeData(chunk);
    }
}

} // namespace radureriredad
