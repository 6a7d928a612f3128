#include "RADurerirEdad/IO/FileWriter.h"

#include "RADurerirEdad/IO/FileWriterError.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"

#include "Foundation/FirstOutcome.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace radureriredad {

int openForWriting(const QString& path)
{
    return ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
}

namespace {

// Writes everything, retrying short writes, with SIGPIPE held back on this
// thread so a vanished reader is a failed write and not the end of the service.
// Returns 0 or the failed write's errno.
int writeAll(int fileDescriptor, const QByteArray& bytes)
{
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    qsizetype written = 0;
    bool failed = false;
    while (written < bytes.size() && !failed) {
        const ssize_t count = ::write(fileDescriptor, bytes.constData() + written, bytes.size() - written);
        if (count > 0)
            written += count;
        else if (count < 0 && errno != EINTR)
            failed = true;
    }
    const int error = failed ? errno : 0;
    if (error == EPIPE) {
        // Take the pending signal this write raised, so it never arrives later.
        const timespec none{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

} // namespace

SynchronousFileWriter::SynchronousFileWriter(int fileDescriptor, bool closeOnEndOfFile)
    : m_fileDescriptor(fileDescriptor)
    , m_closeOnEndOfFile(closeOnEndOfFile)
{
}

std::shared_ptr<SynchronousFileWriter> SynchronousFileWriter::forFilePath(const QString& path)
{
    const int descriptor = openForWriting(path);
    if (descriptor < 0)
        throw FileWriterError::openFailed(path, errnoText(errno));
    return std::make_shared<SynchronousFileWriter>(descriptor, true);
}

void SynchronousFileWriter::consumeData(const QByteArray& chunk)
{
    if (!chunk.isEmpty())
        writeAll(m_fileDescriptor, chunk);
}

void SynchronousFileWriter::consumeEndOfFile()
{
    if (m_finished.happen() && m_closeOnEndOfFile)
        ::close(m_fileDescriptor);
}

struct AsynchronousFileWriter::Target {
    int fileDescriptor;
    bool closeOnEndOfFile;
};

AsynchronousFileWriter::AsynchronousFileWriter(int fileDescriptor, bool closeOnEndOfFile)
    : m_target(std::make_shared<Target>(Target{fileDescriptor, closeOnEndOfFile}))
    , m_queue(std::make_shared<duzudevi::SerialQueue>(QStringLiteral("radureriredad.file-writer")))
{
}

std::shared_ptr<AsynchronousFileWriter> AsynchronousFileWriter::forFilePath(const QString& path)
{
    const int descriptor = openForWriting(path);
    if (descriptor < 0)
        throw FileWriterError::openFailed(path, errnoText(errno));
    return std::make_shared<AsynchronousFileWriter>(descriptor, true);
}

AsynchronousFileWriter::~AsynchronousFileWriter() = default;

void AsynchronousFileWriter::consumeData(const QByteArray& chunk)
{
    if (m_ended || chunk.isEmpty())
        return;
    m_queue->async([target = m_target, chunk] { writeAll(target->fileDescriptor, chunk); });
}

QFuture<void> AsynchronousFileWriter::writeAndNotify(const QByteArray& chunk)
{
    auto written = std::make_shared<duzudevi::FirstOutcome<void>>();
    QFuture<void> future = written->future();
    if (m_ended) {
        written->fail(std::make_exception_ptr(SubprocessError::inputUnavailable(errnoText(ECANCELED))));
        return future;
    }
    m_queue->async([target = m_target, chunk, written] {
        const int error = writeAll(target->fileDescriptor, chunk);
        if (error == 0)
            written->settle();
        else
            written->fail(std::make_exception_ptr(SubprocessError::inputUnavailable(errnoText(error))));
    });
    return future;
}

void AsynchronousFileWriter::consumeEndOfFile()
{
    if (m_ended.exchange(true))
        return;
    m_queue->async([target = m_target, finished = m_finished] {
        if (target->closeOnEndOfFile)
            ::close(target->fileDescriptor);
        finished.happen();
    });
}

} // namespace radureriredad
