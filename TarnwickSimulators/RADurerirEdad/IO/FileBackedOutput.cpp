#include "RADurerirEdad/IO/FileBackedOutput.h"

#include "RADurerirEdad/Async/Seconds.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"

#include "Foundation/SerialQueue.h"

#include <QDir>
#include <QUuid>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace radureriredad {

// Every consumer call and every change of keepAlive and ended happens on the queue.
struct FileBackedOutput::Drain {
    explicit Drain(std::shared_ptr<DataConsumer> consumer)
        : consumer(std::move(consumer))
        , queue(std::make_shared<duzudevi::SerialQueue>(QStringLiteral("radureriredad.fifo-drain")))
    {
    }

    std::shared_ptr<DataConsumer> consumer;
    std::shared_ptr<duzudevi::SerialQueue> queue;
    int keepAlive = -1;
    bool ended = false;
    AsyncEvent<Happened> drained;

    void end()
    {
        if (!ended) {
            ended = true;
            consumer->consumeEndOfFile();
        }
        drained.happen();
    }
    void closeKeepAlive()
    {
        if (keepAlive >= 0)
            ::close(keepAlive);
        keepAlive = -1;
    }
};

namespace {

void readLoop(int readEnd, std::shared_ptr<FileBackedOutput::Drain> drain);

} // namespace

FileBackedOutput::FileBackedOutput(QString path, std::shared_ptr<Drain> drain)
    : m_path(std::move(path))
    , m_drain(std::move(drain))
{
}

namespace {

// The abandon step: the end now, whatever the writer does.
void abandon(const std::shared_ptr<FileBackedOutput::Drain>& drain)
{
    drain->queue->async([drain] {
        drain->closeKeepAlive();
        drain->end();
    });
}

} // namespace

FileBackedOutput::~FileBackedOutput()
{
    if (!m_drain || m_removed)
        return;
    abandon(m_drain);
    ::unlink(m_path.toLocal8Bit().constData());
}

std::shared_ptr<FileBackedOutput> FileBackedOutput::file(QString path)
{
    return std::shared_ptr<FileBackedOutput>(new FileBackedOutput(std::move(path), nullptr));
}

std::shared_ptr<FileBackedOutput> FileBackedOutput::nullDevice() { return file(QStringLiteral("/dev/null")); }

std::shared_ptr<FileBackedOutput> FileBackedOutput::fifo(std::shared_ptr<DataConsumer> consumer)
{
    const QString path = QDir::temp().filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QByteArray nativePath = path.toLocal8Bit();
    const auto fail = [&path](int code) { return SubprocessError::outputUnavailable(path, errnoText(code)); };
    if (::mkfifo(nativePath.constData(), 0600) != 0)
        throw fail(errno);
    const int readEnd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (readEnd < 0) {
        const int code = errno;
        ::unlink(nativePath.constData());
        throw fail(code);
    }
    const int keepAlive = ::open(nativePath.constData(), O_WRONLY | O_CLOEXEC);
    const int flags = keepAlive < 0 ? -1 : ::fcntl(readEnd, F_GETFL);
    if (keepAlive < 0 || flags < 0 || ::fcntl(readEnd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int code = errno;
        ::close(readEnd);
        if (keepAlive >= 0)
            ::close(keepAlive);
        ::unlink(nativePath.constData());
        throw fail(code);
    }
    auto drain = std::make_shared<Drain>(std::move(consumer));
    drain->keepAlive = keepAlive;
    std::thread(readLoop, readEnd, drain).detach();
    return std::shared_ptr<FileBackedOutput>(new FileBackedOutput(path, std::move(drain)));
}

namespace {

void readLoop(int readEnd, std::shared_ptr<FileBackedOutput::Drain> drain)
{
    pthread_setname_np(pthread_self(), "fifo-drain");
    QByteArray buffer(65536, Qt::Uninitialized);
    while (true) {
        const ssize_t count = ::read(readEnd, buffer.data(), buffer.size());
        if (count > 0) {
            drain->queue->async([drain, chunk = QByteArray(buffer.constData(), count)] {
                if (!drain->ended)
                    drain->consumer->consumeData(chunk);
            });
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(readEnd);
    drain->queue->async([drain] { drain->end(); });
}

// The finish step: the keep-alive end goes, and the end comes by itself or at the limit.
void startFinishing(const std::shared_ptr<FileBackedOutput::Drain>& drain, double limit)
{
    drain->queue->async([drain, limit] {
        drain->closeKeepAlive();
        if (drain->ended)
            return;
        std::thread([drain, limit] {
            std::this_thread::sleep_for(sleepDuration(limit));
            drain->queue->async([drain] { drain->end(); });
        }).detach();
    });
}

} // namespace

QCoro::Task<> FileBackedOutput::finish(duzudevi::CancellationToken cancellation)
{
    if (!m_drain || m_removed)
        co_return;
    startFinishing(m_drain, finishLimit);
    const AsyncEvent<Happened> drained = m_drain->drained;
    try {
        co_await drained.wait(cancellation);
    } catch (const duzudevi::CancelledError&) {
        abandon(m_drain);
    }
    ::unlink(m_path.toLocal8Bit().constData());
    m_removed = true;
}

} // namespace radureriredad
