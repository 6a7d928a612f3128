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

#include <sys/socket.h>
#include <unistd.h>

namespace vosk {

namespace {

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

} // namespace

std::unique_ptr<SimulatorServiceConnection> SimulatorServiceConnection::start(const QString& program)
{
    int pair[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return nullptr;
    ShellSpawnOptions options;
    options.inheritedDescriptors = {pair[1]};
    std::shared_ptr<ShellProcess> process;
    try {
        process = ShellProcess::spawn(program, {QFileInfo(program).fileName()}, serviceEnvironment(),
                                      [](QByteArrayView) { }, std::move(options));
    } catch (const SpawnError& error) {
        logServiceMessage(QStringLiteral("The simulator service did not start"), error.message());
        ::close(pair[0]);
        ::close(pair[1]);
        return nullptr;
    }
    ::close(pair[1]);
    ShellSessions::Registry::shared().track(process);
    return std::unique_ptr<SimulatorServiceConnection>(new SimulatorServiceConnection(pair[0], std::move(process)));
}

SimulatorServiceConnection::SimulatorServiceConnection(int descriptor, std::shared_ptr<ShellProcess> process)
    : m_channel(std::make_unique<servicewire::WireChannel>(descriptor))
    , m_process(std::move(process))
{
    connect(m_channel.get(), &servicewire::WireChannel::received, this, &SimulatorServiceConnection::receive);
    connect(m_channel.get(), &servicewire::WireChannel::ended, this, &SimulatorServiceConnection::end);
}

void SimulatorServiceConnection::listen(CallHandler onCall, LossHandler onLoss)
{
    m_onCall = std::move(onCall);
    m_onLoss = std::move(onLoss);
}

// Closing the socket is the service's signal to end.
SimulatorServiceConnection::~SimulatorServiceConnection() = default;

bool SimulatorServiceConnection::send(const QString& selector, duzudevi::Json arguments)
{
    if (m_ended)
        return false;
    servicewire::WireMessage message;
    message.selector = selector;
    message.arguments = std::move(arguments);
    try {
        return m_channel->send(message.encode());
    } catch (const std::exception&) {
        return false;
    }
}

bool SimulatorServiceConnection::call(const QString& selector, duzudevi::Json arguments, ReplyHandler handler)
{
    if (m_ended)
        return false;
    servicewire::WireMessage message;
    message.selector = selector;
    message.arguments = std::move(arguments);
    message.id = m_nextID++;
    try {
        if (!m_channel->send(message.encode()))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    m_pending[*message.id] = Pending{selector, std::move(handler)};
    return true;
}

void SimulatorServiceConnection::receive(const QByteArray& datagram, const QList<int>& descriptors)
{
    if (const std::optional<qint64> id = servicewire::replyIdentifier(datagram)) {
        receiveReply(*id, datagram, descriptors);
        return;
    }
    const servicewire::DecodedMessage decoded = servicewire::decodeCall(datagram, int(descriptors.size()));
    const auto* message = std::get_if<servicewire::WireMessage>(&decoded);
    const servicewire::Selector* selector = message ? servicewire::findSelector(message->selector) : nullptr;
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
    Pending pending = std::move(found->second);
    m_pending.erase(found);
    const servicewire::DecodedMessage decoded = servicewire::decodeReply(datagram, int(descriptors.size()), pending.selector);
    if (const auto* problem = std::get_if<QString>(&decoded)) {
        logServiceMessage(QStringLiteral("A simulator service reply was dropped"), *problem);
        closeServiceDescriptors(descriptors);
        pending.handler(nullptr, {});
        return;
    }
    pending.handler(&std::get<servicewire::WireMessage>(decoded), descriptors);
}

void SimulatorServiceConnection::end()
{
    if (m_ended)
        return;
    m_ended = true;
    std::map<qint64, Pending> waiting = std::move(m_pending);
    m_pending.clear();
    for (auto& entry : waiting)
        entry.second.handler(nullptr, {});
    if (m_onLoss)
        m_onLoss();
}

} // namespace vosk
