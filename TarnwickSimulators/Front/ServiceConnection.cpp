/*
 * Turns the app's datagrams into calls on one SimulatorService and sends the answers back over the
 * same channel. receive checks a datagram and hands it to dispatch, which picks the service method
 * by selector. Attach and rotate come with a call id, which their callbacks pass to reply so that
 * the answer carries the same id. When the channel ends, invalidate has the service close its
 * simulators before it announces the end.
 */
#include "Front/ServiceConnection.h"

#include "Front/SurfaceArgument.h"
#include "Front/WireClient.h"

#include "ServiceWire/WireSelectors.h"

#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

#include "Foundation/TaskLauncher.h"

#include <unistd.h>

namespace tarnwicksimulators {

using duzudevi::Json;

namespace {

void logDropped(const QString& reason)
{
    radureriredad::ControlCoreGlobalConfiguration::defaultLogger()->error()->log(QStringLiteral("Dropped a message of the app: ")
                                                                                 + reason);
}

QString text(const Json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

// Null stands for an argument the app left out, such as the edge of a touch that has none.
std::optional<QString> optionalText(const Json& value)
{
    return value.is_null() ? std::nullopt : std::optional<QString>(text(value));
}

// Success travels as JSON null, so the error keeps its place in the reply array: a rotate that
// worked answers [null], one that failed [text].
Json optionalTextArgument(const std::optional<QString>& value)
{
    return value ? Json(*value) : Json();
}

} // namespace

// m_client is built from m_channel and m_service from m_client, so the class must go on declaring
// the three in this order.
ServiceConnection::ServiceConnection(int descriptor, SimulatorService::AttachFailureText failureText, QObject* parent)
    : QObject(parent)
    , m_channel(descriptor)
    , m_client(std::make_shared<WireClient>(m_channel))
    , m_service(m_client, std::move(failureText))
{
    connect(&m_channel, &servicewire::WireChannel::received, this, &ServiceConnection::receive);
    connect(&m_channel, &servicewire::WireChannel::ended, this, [this] {
        duzudevi::launchTask(this, QStringLiteral("service_invalidation"), [this] { return invalidate(); });
    });
}

ServiceConnection::~ServiceConnection() = default;

QCoro::Task<> ServiceConnection::invalidate()
{
    // The signal must come after this wait, because a listener may end the process on it, as
    // runServiceProgram does. closingLimit bounds the wait, so a simulator that is slow to close
    // cannot hold the signal back for long.
    co_await m_service.closeAll(closingLimit);
    emit invalidated();
}

void ServiceConnection::receive(const QByteArray& datagram, const QList<int>& descriptors)
{
    // The app sends no descriptors; any that came are closed.
    for (const int descriptor : descriptors)
        ::close(descriptor);
    servicewire::DecodedMessage decoded = servicewire::decodeCall(datagram, 0);
    if (const QString* problem = std::get_if<QString>(&decoded)) {
        logDropped(*problem);
        return;
    }
    const servicewire::WireMessage& call = std::get<servicewire::WireMessage>(decoded);
    // A selector can be known and still run the other way, from service to app; such a call stops
    // here and never reaches dispatch.
    if (servicewire::findSelector(call.selector)->direction != servicewire::Direction::toService) {
        logDropped(call.selector + QStringLiteral(" is a call of the service"));
        return;
    }
    dispatch(call);
}

void ServiceConnection::reply(qint64 id, Json arguments, const QList<int>& descriptors)
{
    servicewire::WireMessage message;
    message.kind = servicewire::WireMessage::Kind::reply;
    message.id = id;
    message.arguments = std::move(arguments);
    m_channel.send(message.encode(), descriptors);
}

void ServiceConnection::dispatch(const servicewire::WireMessage& call)
{
    const Json& arguments = call.arguments;
    const QString& selector = call.selector;
    // Each selector handled below names the device first; the other arguments follow the order of
    // the selector's parts. In touchWithDevice:phase:x:y:edge: the phase is arguments[1] and the
    // edge arguments[4].
    const QString udid = text(arguments[0]);
    if (selector == QLatin1String("attachWithDevice:deviceSet:developerDirectory:reply:")) {
        // Copied out because call refers to a local of receive, which is gone when a later answer
        // needs the id.
        const qint64 id = *call.id;
        m_service.attach(udid, text(arguments[1]), text(arguments[2]),
                         [this, id](const riduzudidoduravavi::IOSurface& surface, const std::optional<QString>& error) {
                             // The reply has two slots whatever the outcome: the surface's
                             // argument, then the error text or null. A failed attach arrives here
                             // with a null surface.
                             const SurfaceArgument argument = SurfaceArgument::of(surface);
                             reply(id, Json::array({argument.argument, optionalTextArgument(error)}), argument.descriptors);
                         });
    } else if (selector == QLatin1String("detachWithDevice:")) {
        m_service.detach(udid);
    } else if (selector == QLatin1String("touchWithDevice:phase:x:y:edge:")) {
        m_service.input(udid, {SimulatorInput::Touch{arguments[1].get<qint64>(), arguments[2].get<double>(),
                                                     arguments[3].get<double>(), optionalText(arguments[4])}});
    } else if (selector == QLatin1String("twoFingerTouchWithDevice:phase:x1:y1:x2:y2:")) {
        m_service.input(udid, {SimulatorInput::TwoFingerTouch{arguments[1].get<qint64>(), arguments[2].get<double>(),
                                                              arguments[3].get<double>(), arguments[4].get<double>(),
                                                              arguments[5].get<double>()}});
    } else if (selector == QLatin1String("keyWithDevice:usage:isDown:")) {
        m_service.input(udid, {SimulatorInput::Key{arguments[1].get<std::uint32_t>(), arguments[2].get<bool>()}});
    } else if (selector == QLatin1String("pressWithDevice:button:")) {
        m_service.input(udid, {SimulatorInput::Press{text(arguments[1])}});
    } else if (selector == QLatin1String("rotateWithDevice:to:reply:")) {
        const qint64 id = *call.id;
        m_service.rotate(udid, text(arguments[1]),
                         [this, id](const std::optional<QString>& error) { reply(id, Json::array({optionalTextArgument(error)})); });
    } else if (selector == QLatin1String("shakeWithDevice:")) {
        m_service.shake(udid);
    }
}

} // namespace tarnwicksimulators
