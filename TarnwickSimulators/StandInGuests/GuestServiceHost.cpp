/*
 * Runs a set of guest services and ports in one bootstrap folder and steers them by JSON commands
 * from a control socket. The constructor sets up the services and ports, connecting those that
 * carry HID or accessibility messages to their handlers. runControlLoop then serves one client at
 * a time: each datagram is parsed, passed to handle and answered on the same connection. Services,
 * ports and commands share the display state, the input and the journal. A quit command sets
 * m_quitting, which ends the loops.
 */
#include "StandInGuests/GuestServiceHost.h"

#include "StandIn/CoreSimulator/StandInGuestProcess.h"
#include "StandIn/SimulatorKit/StandInSimulatorKit.h"

#include "RIDuzudidodUravavi/HID/RemoteHID/DTUHIDMessage.h"
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include <QDir>

#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace SeqPacketSocket = riduzudidoduravavi::SeqPacketSocket;

namespace standinguests {

namespace {

constexpr qsizetype maximumCommandBytes = 1024 * 1024;

nlohmann::ordered_json failure(const std::string& error)
{
    return {{"ok", false}, {"error", error}};
}

// A service name is one file name in the folder, never a path.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
}

// A side of the display as X takes it: a whole number that fits 16 bits.
std::optional<int> pixelCount(const nlohmann::ordered_json& command, const char* key)
{
    // A missing key yields a JSON null, which fails the number test below just as a negative or
    // fractional value does. 65535 passes and 65536 does not; zero passes too and is left to the
    // resizer's limits.
    const nlohmann::ordered_json value = command.value(key, nlohmann::ordered_json());
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xffff)
        return std::nullopt;
    return value.get<int>();
}

} // namespace

GuestServiceHost::GuestServiceHost(GuestServicePaths paths, const QStringList& services, const QStringList& ports,
                                   riduzudidoduravavi::XPCObject motionCapabilities, std::shared_ptr<GuestDisplayState> display,
                                   std::shared_ptr<GuestHIDInput> input, std::shared_ptr<GuestDisplayResizer> resizer)
    : m_paths(std::move(paths))
    , m_motionCapabilities(std::move(motionCapabilities))
    , m_display(std::move(display))
    , m_input(std::move(input))
    , m_resizer(std::move(resizer))
    , m_accessibility(std::make_shared<AccessibilityBridgeGuest>(m_display))
    , m_journal(m_paths.journalFile)
{
    // The folder has to exist before the services and ports are given their paths in it. Names
    // that are not plain are passed over without an error.
    QDir().mkpath(m_paths.bootstrapFolder);
    for (const QString& name : services)
        addService(name);
    for (const QString& name : ports) {
        if (isPlainName(name))
            m_ports.push_back(std::make_unique<PortGuestService>(name, m_paths.bootstrapFolder + QLatin1Char('/') + name, m_journal,
                                                                 datagramListenerFor(name)));
    }
}

bool GuestServiceHost::addService(const QString& name)
{
    if (!isPlainName(name))
        return false;
    // The old service of this name is destroyed before the new one is built for the same path.
    // Without the erase, emplace would keep the old entry and discard the new service.
    m_services.erase(name);
    auto service = std::make_unique<DeviceControlGuestService>(name, m_paths.bootstrapFolder + QLatin1Char('/') + name, m_journal,
                                                               m_motionCapabilities, m_display, listenerFor(name));
    // Asked before the move, which leaves the pointer empty. The service is stored even when it
    // does not listen, and a later add of the same name replaces it.
    const bool listening = service->isListening();
    m_services.emplace(name, std::move(service));
    return listening;
}

DeviceControlGuestService::Listener GuestServiceHost::listenerFor(const QString& service) const
{
    if (!m_input || service != riduzudidoduravavi::remotehid::digitizerService)
        return {};
    // The callbacks hold their own share of the input instead of pointing to this host, so it
    // lives as long as they do.
    const std::shared_ptr<GuestHIDInput> input = m_input;
    return {[input](const riduzudidoduravavi::XPCObject& message) { input->takeRemoteHIDMessage(message); },
            [input] { input->senderEnded(); }};
}

PortGuestService::DatagramHandler GuestServiceHost::datagramListenerFor(const QString& port) const
{
    // Accessibility requests get the guest's answer, whether or not there is a display input. The
    // Indigo port only takes messages in, so its handler returns no reply; other ports get no
    // handler.
    if (port == QLatin1String(standin::accessibilityServeSocket)) {
        const std::shared_ptr<AccessibilityBridgeGuest> guest = m_accessibility;
        return [guest](const QByteArray& request) { return guest->answer(request); };
    }
    if (!m_input || port != QLatin1String(standin::StandInSimulatorKit::indigoPort))
        return nullptr;
    const std::shared_ptr<GuestHIDInput> input = m_input;
    return [input](const QByteArray& message) -> std::optional<QByteArray> {
        input->takeIndigoMessage(message);
        return std::nullopt;
    };
}

// An unknown name throws, and runControlLoop turns that into a failure answer. The reference holds
// until addService replaces the service.
DeviceControlGuestService& GuestServiceHost::service(const nlohmann::ordered_json& command)
{
    const auto found = m_services.find(QString::fromStdString(command.value("service", std::string())));
    if (found == m_services.end())
        throw std::invalid_argument("no such service");
    return *found->second;
}

// A command whose helper is absent falls through to the end: rotate without a display, or resize
// without a display or resizer, is answered as an unknown command.
nlohmann::ordered_json GuestServiceHost::handle(const nlohmann::ordered_json& command)
{
    const std::string name = command.value("command", std::string());
    if (name == "ping")
        return {{"ok", true}};
    if (name == "script") {
        service(command).queueScript(ReplyScript::fromJson(command));
        return {{"ok", true}};
    }
    if (name == "accessibility") {
        m_accessibility->queueScript(ReplyScript::fromJson(command));
        return {{"ok", true}};
    }
    if (name == "interrupt") {
        service(command).interruptPeers();
        return {{"ok", true}};
    }
    if (name == "remove") {
        // The service stays in m_services, so a later command still finds it by name and an add
        // can replace it.
        service(command).removeName();
        return {{"ok", true}};
    }
    if (name == "add") {
        if (!addService(QString::fromStdString(command.value("service", std::string()))))
            return failure("the service could not listen");
        return {{"ok", true}};
    }
    if (name == "rotate" && m_display) {
        const QString rotation = QString::fromStdString(command.value("rotation", std::string()));
        // Checked here because the display state stores whatever text it is given.
        if (rotation != QLatin1String("rot0") && rotation != QLatin1String("rot90") && rotation != QLatin1String("rot180")
            && rotation != QLatin1String("rot270"))
            return failure("unknown rotation");
        m_display->rotate(rotation);
        return {{"ok", true}};
    }
    if (name == "resize" && m_display && m_resizer)
        return resize(command);
    if (name == "quit") {
        // The loops look at the flag only on their next turn, so the client still receives this
        // answer.
        m_quitting = true;
        return {{"ok", true}};
    }
    return failure("unknown command " + name);
}

nlohmann::ordered_json GuestServiceHost::resize(const nlohmann::ordered_json& command)
{
    const std::optional<int> width = pixelCount(command, "width");
    const std::optional<int> height = pixelCount(command, "height");
    if (!width || !height)
        return failure("the size is two whole numbers of pixels");
    const QSize pixels(*width, *height);
    // The display changes first, so the reports that follow describe what it shows.
    if (const std::optional<QString> refused = m_resizer->resize(pixels))
        return failure(refused->toStdString());
    // Reached only when the display took the size; after a refusal the state keeps its old size
    // and the streams hear nothing.
    m_display->resize(pixels.width(), pixels.height());
    return {{"ok", true}};
}

bool GuestServiceHost::runControlLoop()
{
    // Failing to listen is the one case that returns false.
    const int listener = SeqPacketSocket::listenAt(m_paths.controlSocket);
    if (listener < 0)
        return false;
    while (!m_quitting) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        while (!m_quitting) {
            SeqPacketSocket::Received received = SeqPacketSocket::receive(client, maximumCommandBytes, 0);
            // Any outcome but a datagram ends this client, and the outer loop waits for the next
            // one.
            if (received.outcome != SeqPacketSocket::Received::Outcome::datagram)
                break;
            nlohmann::ordered_json answer;
            // Malformed JSON, an unknown service or a field of the wrong type arrives here as an
            // exception. It becomes the answer to that one command, and the connection goes on.
            try {
                answer = handle(nlohmann::ordered_json::parse(received.bytes.toStdString()));
            } catch (const std::exception& error) {
                answer = failure(error.what());
            }
            SeqPacketSocket::send(client, QByteArray::fromStdString(answer.dump()), {});
        }
        ::close(client);
    }
    ::close(listener);
    ::unlink(m_paths.controlSocket.toLocal8Bit().constData());
    // Reached after a quit command, once the listener is closed and its path unlinked.
    return true;
}

} // namespace standinguests
