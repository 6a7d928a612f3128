/*
 * Starts the simulator service as a child process on one end of a socket pair and exchanges
 * datagrams with it over the other end. Outgoing messages pass through deliver, which sends at
 * once or queues in the outbox that sendWaiting empties when the channel turns writable. Incoming
 * datagrams reach receive, which parts replies, matched to m_pending by id, from calls meant for
 * the handler that listen sets. The channel's ended signal, a refused queued message and a full
 * outbox all lead to end, which acts once: it answers the waiting replies with null and then
 * reports the loss.
 */
#include "Core/LocalSimulators/SimulatorServiceConnection.h"

#include "Logging/ProcessLogger.h"
#include "Core/Shell/ShellProcess.h"
#include "Core/Shell/ShellSessionRegistry.h"
#include "Core/Shell/SpawnError.h"

#include "ServiceWire/WireChannel.h"
#include "ServiceWire/WireMessage.h"
#include "ServiceWire/WireSelectors.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vosk {

namespace {

// For descriptors that arrived with a datagram no handler will take; without this they would stay
// open in the app.
void closeServiceDescriptors(const QList<int>& descriptors)
{
    for (const int descriptor : descriptors)
        ::close(descriptor);
}

void logServiceMessage(const QString& message, const QString& error)
{
    duzudevi::ProcessLogger::current()->log(duzudevi::VidivLogLevel::warning, message,
                                            {{QStringLiteral("action"), QStringLiteral("simulator_service_message")},
                                             {QStringLiteral("error"), error}});
}

ShellProcess::Environment serviceEnvironment()
{
    ShellProcess::Environment environment;
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const QString& name : own.keys())
        environment.insert(name, own.value(name));
    return environment;
}

// The app's end only: the service keeps a blocking end of its own.
bool makeNonBlocking(int descriptor)
{
    // F_SETFL replaces all the status flags, so the present ones are read first and kept.
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0;
}

} // namespace

std::unique_ptr<SimulatorServiceConnection> SimulatorServiceConnection::start(const QString& program)
{
    int pair[2] = {-1, -1};
    // SOCK_SEQPACKET keeps message boundaries, so one send arrives as one datagram. SOCK_CLOEXEC
    // keeps both ends out of other programs the app starts; a stray copy of the app's end would
    // keep the socket open after the app closes its own.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return nullptr;
    if (!makeNonBlocking(pair[0])) {
        ::close(pair[0]);
        ::close(pair[1]);
        return nullptr;
    }
    ShellSpawnOptions options;
    options.inheritedDescriptors = {pair[1]};
    std::shared_ptr<ShellProcess> process;
    try {
        process = ShellProcess::spawn(program, {QFileInfo(program).fileName()}, serviceEnvironment(),
                                      [](QByteArrayView) { }, std::move(options));
    } catch (const SpawnError& error) {
        // No channel owns the descriptors yet, so each failure path closes both ends by hand.
        logServiceMessage(QStringLiteral("The simulator service did not start"), error.message());
        ::close(pair[0]);
        ::close(pair[1]);
        return nullptr;
    }
    ::close(pair[1]);
    // Had the service's end stayed open in the app, the socket would not report its end when the
    // service exits. The registry gets the process before the next line moves the pointer away.
    ShellSessions::Registry::shared().track(process);
    // The constructor is private, which std::make_unique cannot reach. From here the channel holds
    // the app's end.
    return std::unique_ptr<SimulatorServiceConnection>(new SimulatorServiceConnection(pair[0], std::move(process)));
}

SimulatorServiceConnection::SimulatorServiceConnection(int descriptor, std::shared_ptr<ShellProcess> process)
    : m_channel(std::make_unique<servicewire::WireChannel>(descriptor))
    , m_process(std::move(process))
{
    connect(m_channel.get(), &servicewire::WireChannel::received, this, &SimulatorServiceConnection::receive);
    connect(m_channel.get(), &servicewire::WireChannel::ended, this, &SimulatorServiceConnection::end);
    connect(m_channel.get(), &servicewire::WireChannel::writable, this, &SimulatorServiceConnection::sendWaiting);
}

// Until this is called, calls from the service are discarded with their descriptors closed. A loss
// that came earlier is not reported afterwards.
void SimulatorServiceConnection::listen(CallHandler onCall, LossHandler onLoss)
{
    m_onCall = std::move(onCall);
    m_onLoss = std::move(onLoss);
}

// Closing the socket is the service's signal to end.
SimulatorServiceConnection::~SimulatorServiceConnection() = default;

bool SimulatorServiceConnection::send(const QString& selector, duzudevi::Json arguments)
{
    assertOnOwnThread();
    if (m_ended)
        return false;
    servicewire::WireMessage message;
    message.selector = selector;
    message.arguments = std::move(arguments);
    return deliver(message);
}

bool SimulatorServiceConnection::call(const QString& selector, duzudevi::Json arguments, ReplyHandler handler)
{
    assertOnOwnThread();
    if (m_ended)
        return false;
    servicewire::WireMessage message;
    message.selector = selector;
    message.arguments = std::move(arguments);
    // The number is used up even when the message cannot be sent, so ids may have gaps but do not
    // repeat.
    message.id = m_nextID++;
    if (!deliver(message))
        return false;
    // Registered only after deliver succeeds. Otherwise a full outbox, which runs end inside
    // deliver, would answer this handler with null while the caller also gets false.
    m_pending[*message.id] = Pending{selector, std::move(handler)};
    return true;
}

// Straight out while nothing waits; behind what waits otherwise, so that the service reads in order.
bool SimulatorServiceConnection::deliver(const servicewire::WireMessage& message)
{
    QByteArray datagram;
    try {
        datagram = message.encode();
    } catch (const std::exception&) {
        return false;
    }
    // Only a full socket goes on to the outbox. A refused message returns false here and leaves it
    // to the channel's ended signal to end the connection.
    if (m_outbox.isEmpty()) {
        const servicewire::WireChannel::SendOutcome outcome = m_channel->send(datagram);
        if (outcome != servicewire::WireChannel::SendOutcome::full)
            return outcome == servicewire::WireChannel::SendOutcome::sent;
    }
    if (!m_outbox.hold(message, std::move(datagram))) {
        endStuckService();
        return false;
    }
    m_channel->notifyWhenWritable();
    return true;
}

void SimulatorServiceConnection::sendWaiting()
{
    while (!m_ended && !m_outbox.isEmpty()) {
        switch (m_channel->send(m_outbox.next())) {
        case servicewire::WireChannel::SendOutcome::sent:
            // Taken off only once sent, so a full socket leaves the message in front for the next
            // writable signal.
            m_outbox.takeNext();
            break;
        case servicewire::WireChannel::SendOutcome::full:
            m_channel->notifyWhenWritable();
            return;
        case servicewire::WireChannel::SendOutcome::refused:
            end();
            return;
        }
    }
}

// A service that has read nothing while the socket's buffer and the outbox
// filled holds the person's input hostage; closing the socket would not
// reach it, since it reads nothing.
void SimulatorServiceConnection::endStuckService()
{
    logServiceMessage(QStringLiteral("The simulator service stopped reading"), QStringLiteral("its messages have no more room"));
    // Comes before end, which hands control to the callers' handlers.
    m_process->terminate();
    end();
}

void SimulatorServiceConnection::assertOnOwnThread() const
{
    Q_ASSERT(QThread::currentThread() == thread());
}

void SimulatorServiceConnection::receive(const QByteArray& datagram, const QList<int>& descriptors)
{
    // Replies are told apart first, because decoding one needs the selector of the call it
    // answers, and only m_pending knows that.
    if (const std::optional<qint64> id = servicewire::replyIdentifier(datagram)) {
        receiveReply(*id, datagram, descriptors);
        return;
    }
    const servicewire::DecodedMessage decoded = servicewire::decodeCall(datagram, int(descriptors.size()));
    const auto* message = std::get_if<servicewire::WireMessage>(&decoded);
    const servicewire::Selector* selector = message ? servicewire::findSelector(message->selector) : nullptr;
    // A well-formed message is still dropped when its selector is unknown or is one that only the
    // app may send.
    if (!message || !selector || selector->direction != servicewire::Direction::toClient) {
        logServiceMessage(QStringLiteral("A simulator service message was dropped"),
                          message ? message->selector + QStringLiteral(" is no call to the app") : std::get<QString>(decoded));
        closeServiceDescriptors(descriptors);
        return;
    }
    if (m_onCall)
        m_onCall(*message, descriptors);
    else
        closeServiceDescriptors(descriptors);
}

void SimulatorServiceConnection::receiveReply(qint64 id, const QByteArray& datagram, const QList<int>& descriptors)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end()) {
        logServiceMessage(QStringLiteral("A simulator service reply was dropped"), QStringLiteral("no call waits for it"));
        closeServiceDescriptors(descriptors);
        return;
    }
    // The entry leaves the map before its handler runs. A second reply with the same id then finds
    // nothing, and a handler that calls end is not answered twice.
    Pending pending = std::move(found->second);
    m_pending.erase(found);
    const servicewire::DecodedMessage decoded = servicewire::decodeReply(datagram, int(descriptors.size()), pending.selector);
    if (const auto* problem = std::get_if<QString>(&decoded)) {
        logServiceMessage(QStringLiteral("A simulator service reply was dropped"), *problem);
        closeServiceDescriptors(descriptors);
        // The caller still gets its one answer; the descriptor list is empty because they were
        // closed just above.
        pending.handler(nullptr, {});
        return;
    }
    // The reply pointer refers to a local, so it is valid only while the handler runs.
    pending.handler(&std::get<servicewire::WireMessage>(decoded), descriptors);
}

void SimulatorServiceConnection::end()
{
    if (m_ended)
        return;
    // Set before any handler runs, so that a handler calling send or call gets false and one
    // calling end returns at once.
    m_ended = true;
    m_outbox.clear();
    // The handlers run over a local map, so nothing they do to m_pending disturbs the loop. The
    // map is ordered by id, so the oldest call is answered first.
    std::map<qint64, Pending> waiting = std::move(m_pending);
    m_pending.clear();
    for (auto& entry : waiting)
        entry.second.handler(nullptr, {});
    if (m_onLoss)
        m_onLoss();
}

} // namespace vosk
