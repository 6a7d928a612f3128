#include "RADurerirEdad/IO/DescriptorReader.h"

#include "RADurerirEdad/Async/Seconds.h"

#include "Foundation/CancellableSleep.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace radureriredad {

struct DescriptorReader::Shared {
    Shared(int fileDescriptor, bool closeOnEndOfFile, std::shared_ptr<DataConsumer> consumer)
        : fileDescriptor(fileDescriptor)
        , closeOnEndOfFile(closeOnEndOfFile)
        , wakeUp(::eventfd(0, EFD_CLOEXEC))
        , consumer(std::move(consumer))
    {
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    int fileDescriptor;
    bool closeOnEndOfFile;
    int wakeUp;
    std::shared_ptr<DataConsumer> consumer;
    AsyncEvent<Outcome> outcome;

    // The wake-up descriptor lives as long as anyone who may ring it.
    ~Shared() { ::close(wakeUp); }
    void ring() const
    {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeUp, &one, sizeof one);
    }
};

namespace {

constexpr qsizetype chunkSize = 65536;

// What one turn of the loop found: more to read, or the end.
std::optional<DescriptorReader::Outcome> readOnce(int fileDescriptor, int wakeUp, DataConsumer& consumer, QByteArray& buffer)
{
    pollfd watched[2] = {{fileDescriptor, POLLIN, 0}, {wakeUp, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0)
        return errno == EINTR ? std::nullopt : std::optional(DescriptorReader::Outcome::failed(errno));
    if (watched[1].revents & POLLIN)
        return DescriptorReader::Outcome::stopped();
    if (watched[0].revents & POLLNVAL)
        return DescriptorReader::Outcome::failed(EBADF);
    const ssize_t count = ::read(fileDescriptor, buffer.data(), buffer.size());
    if (count > 0) {
        consumer.consumeData(QByteArray(buffer.constData(), count));
        return std::nullopt;
    }
    if (count == 0)
        return DescriptorReader::Outcome::endOfFile();
    if (errno == EINTR || errno == EAGAIN)
        return std::nullopt;
    return DescriptorReader::Outcome::failed(errno);
}

} // namespace

DescriptorReader::DescriptorReader(int fileDescriptor, bool closeOnEndOfFile, std::shared_ptr<DataConsumer> consumer)
    : m_shared(std::make_shared<Shared>(fileDescriptor, closeOnEndOfFile, std::move(consumer)))
    , m_outcome(m_shared->outcome)
{
    m_thread = std::thread(readLoop, m_shared);
}

DescriptorReader::~DescriptorReader()
{
    stop();
    m_thread.join();
}

void DescriptorReader::readLoop(std::shared_ptr<Shared> shared)
{
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    std::optional<Outcome> ending;
    while (!ending)
        ending = readOnce(shared->fileDescriptor, shared->wakeUp, *shared->consumer, buffer);
    if (shared->closeOnEndOfFile)
        ::close(shared->fileDescriptor);
    shared->consumer->consumeEndOfFile();
    shared->outcome.happen(*ending);
}

void DescriptorReader::stop() { m_shared->ring(); }

duzudevi::CancellationRegistration DescriptorReader::stopWhenCancelled(const duzudevi::CancellationToken& cancellation) const
{
    return duzudevi::CancellationRegistration(cancellation, [shared = m_shared] { shared->ring(); });
}

QCoro::Task<DescriptorReader::Outcome> DescriptorReader::finished(duzudevi::CancellationToken cancellation)
{
    const duzudevi::CancellationRegistration registration = stopWhenCancelled(cancellation);
    const AsyncEvent<Outcome> outcome = m_outcome;
    co_return co_await outcome.waitIgnoringCancellation();
}

QCoro::Task<DescriptorReader::Outcome> DescriptorReader::finished(double seconds, duzudevi::CancellationToken cancellation)
{
    const duzudevi::CancellationToken sleeping;
    const std::chrono::milliseconds limit = sleepDuration(seconds);
    const std::shared_ptr<Shared> shared = m_shared;
    auto stopAfter = [](std::chrono::milliseconds limit, duzudevi::CancellationToken sleeping,
                        std::shared_ptr<Shared> shared) -> QCoro::Task<> {
        try {
            co_await duzudevi::sleepFor(limit, sleeping);
        } catch (const duzudevi::CancelledError&) {
            co_return;
        }
        shared->ring();
    };
    stopAfter(limit, sleeping, shared);
    const Outcome outcome = co_await finished(std::move(cancellation));
    sleeping.cancel();
    co_return outcome;
}

} // namespace radureriredad
