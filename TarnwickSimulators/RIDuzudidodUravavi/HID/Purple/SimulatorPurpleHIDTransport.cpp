/*
 * Delivers workspace port messages to a simulator through a socket. The public calls build a
 * message and await queueMessage, which runs sendMessage on the serial queue. There the simulator
 * is locked, the port looked up, the message addressed to it, and the socket polled before one
 * non-blocking send. Failures come out as SimulatorHIDError, or as WeakTargetError when the
 * simulator is gone.
 */
#include "RIDuzudidodUravavi/HID/Purple/SimulatorPurpleHIDTransport.h"

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"
#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/Purple/PurpleWorkspaceMessage.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace riduzudidoduravavi {

namespace {

const QString workspacePortName = QStringLiteral("PurpleWorkspacePort");

// The kernel's code of a send to a port that is gone.
constexpr std::int32_t invalidDestinationCode = 0x10000003;

// The port's socket, closed when the send is over.
class WorkspacePort {
public:
    // Takes ownership of the descriptor; copying is deleted because two owners would close the
    // same number twice.
    explicit WorkspacePort(int descriptor) : m_descriptor(descriptor) {}
    ~WorkspacePort() { ::close(m_descriptor); }
    WorkspacePort(const WorkspacePort&) = delete;
    WorkspacePort& operator=(const WorkspacePort&) = delete;

    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

int lookUpWorkspacePort(const Simulator& simulator)
{
    try {
        return simulator.device()->lookup(workspacePortName).descriptor;
    } catch (const coresim::CoreSimulatorError& error) {
        // The lookup's own error is carried along inside the HID error, so the cause is not lost.
        throw SimulatorHIDError::purpleWorkspacePortUnavailable(std::make_exception_ptr(error));
    }
}

bool becameWritable(int descriptor, int timeoutMilliseconds)
{
    pollfd watched{descriptor, POLLOUT, 0};
    int ready = 0;
    // A signal can interrupt poll with EINTR; without the repeat that would look like a port that
    // never became writable.
    do {
        ready = ::poll(&watched, 1, timeoutMilliseconds);
    } while (ready < 0 && errno == EINTR);
    // Poll also wakes for an error or a hang-up, so a positive count alone does not mean the
    // socket takes data.
    return ready > 0 && (watched.revents & POLLOUT);
}

} // namespace

SimulatorPurpleHIDTransport::SimulatorPurpleHIDTransport(const std::shared_ptr<Simulator>& simulator)
    : m_simulator(simulator)
    , m_sendQueue(std::make_shared<duzudevi::SerialQueue>(QStringLiteral("Purple workspace port")))
{
}

std::shared_ptr<SimulatorPurpleHIDTransport> SimulatorPurpleHIDTransport::of(const std::shared_ptr<Simulator>& simulator)
{
    // Callers need to share one transport, since the queue belongs to it: sends through two
    // transports would not be ordered against each other.
    return simulator->commandCache().resolve<SimulatorPurpleHIDTransport>(
        [&simulator] { return std::make_shared<SimulatorPurpleHIDTransport>(simulator); });
}

QCoro::Task<> SimulatorPurpleHIDTransport::sendOrientation(SimulatorHIDDeviceOrientation orientation)
{
    co_await queueMessage(PurpleWorkspaceMessage::orientation(orientation));
}

QCoro::Task<> SimulatorPurpleHIDTransport::sendLock() { co_await queueMessage(PurpleWorkspaceMessage::lockButton()); }

// Made outside the coroutine: GCC 12 mishandles lambdas that capture a coroutine's locals.
std::function<void()> SimulatorPurpleHIDTransport::sendJob(QByteArray message) const
{
    // The job owns a copy of the message but only points to the transport, which must therefore
    // outlive the job. writeOrientation sees to this by holding its shared_ptr across the await.
    return [this, message] { sendMessage(message, sendTimeoutMilliseconds); };
}

QCoro::Task<> SimulatorPurpleHIDTransport::queueMessage(QByteArray message)
{
    // The local pointer keeps the queue alive while this coroutine is suspended.
    const std::shared_ptr<duzudevi::SerialQueue> queue = m_sendQueue;
    const std::function<void()> job = sendJob(std::move(message));
    co_await queue->run(job);
}

void SimulatorPurpleHIDTransport::sendMessage(const QByteArray& message, int timeoutMilliseconds) const
{
    // Locked only when the job runs, so a waiting message does not keep the simulator alive; once
    // locked, it stays alive until the send is over.
    const std::shared_ptr<Simulator> simulator = m_simulator.lock();
    if (!simulator)
        throw WeakTargetError::simulator();
    const WorkspacePort port(lookUpWorkspacePort(*simulator));
    // The socket's descriptor number stands in for the port number, both in the message header and
    // in the errors below.
    const auto portNumber = static_cast<std::uint32_t>(port.descriptor());
    const QByteArray addressed = PurpleWorkspaceMessage::addressedTo(message, portNumber);
    if (!becameWritable(port.descriptor(), timeoutMilliseconds))
        throw SimulatorHIDError::machSendTimedOut(portNumber, std::uint32_t(timeoutMilliseconds), QStringLiteral("(ipc/send) timed out"));
    // MSG_DONTWAIT keeps the queue from blocking if the socket filled up after the poll, and
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
    // process.
    const ssize_t sent = ::send(port.descriptor(), addressed.constData(), std::size_t(addressed.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent == addressed.size())
        return;
    // A socket that is full again after the poll is reported like one that never became writable.
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        throw SimulatorHIDError::machSendTimedOut(portNumber, std::uint32_t(timeoutMilliseconds), QStringLiteral("(ipc/send) timed out"));
    throw SimulatorHIDError::machSendFailed(portNumber, QStringLiteral("(ipc/send) invalid destination port"), invalidDestinationCode);
}

} // namespace riduzudidoduravavi
