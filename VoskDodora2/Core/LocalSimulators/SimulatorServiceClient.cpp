/*
 * Keeps the sessions of attached simulators supplied with a screen from a separate service
 * process. An attach goes from session() through requestSurface() to connect(), which starts the
 * service if needed, and the surface in the reply is handed to the session. Calls from the service
 * arrive in apply(), which finds the session by the device in the first argument. When the
 * connection is lost, connectionLost() empties m_connection and has the sessions attached again
 * over a new one, with m_restarts bounding how often in a row.
 */
#include "Core/LocalSimulators/SimulatorServiceClient.h"

#include "Foundation/CancellableSleep.h"
#include "Foundation/FirstOutcome.h"
#include "Foundation/TaskLauncher.h"
#include "Core/LocalSimulators/AttachFailure.h"
#include "Core/LocalSimulators/DeviceSetFolder.h"
#include "Core/LocalSimulators/ServiceSimulatorSession.h"
#include "Core/LocalSimulators/ServiceSurface.h"
#include "Core/LocalSimulators/SimulatorServiceConnection.h"

#include "ServiceWire/WireMessage.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPointer>

namespace vosk {

namespace {

using SurfacePointer = std::shared_ptr<const servicewire::SharedSurface>;

const QString attachSelector = QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:");

// How an attach reply ends the attach: a surface wins even beside an error text.
void settleAttach(duzudevi::FirstOutcome<SurfacePointer>& outcome, const servicewire::WireMessage* reply,
                  const QList<int>& descriptors)
{
    if (!reply) {
        outcome.fail(std::make_exception_ptr(AttachFailure(SimulatorServiceClient::stoppedText)));
        return;
    }
    const duzudevi::Json& arguments = reply->arguments;
    // take() deals with every descriptor even when it returns null, so the failure path below has
    // none to close.
    if (SurfacePointer surface = ServiceSurface::take(arguments[0], descriptors)) {
        outcome.settle(std::move(surface));
        return;
    }
    const QString reason = arguments[1].is_string() ? QString::fromStdString(arguments[1].get<std::string>())
                                                    : SimulatorServiceClient::unreadableScreenText;
    outcome.fail(std::make_exception_ptr(AttachFailure(reason)));
}

// The value must be a JSON string; callers use it for arguments the selector defines as text.
QString textArgument(const duzudevi::Json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

SimulatorServiceClient::Services SimulatorServiceClient::Services::application()
{
    Services services;
    services.serviceProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/TarnwickSimulators");
    services.sleep = [](std::chrono::milliseconds duration) { return duzudevi::sleepFor(duration, duzudevi::CancellationToken()); };
    return services;
}

SimulatorServiceClient& SimulatorServiceClient::shared()
{
    // Made with new and not deleted, so its destructor does not run among the static destructors
    // at exit, when the application object is already gone.
    static SimulatorServiceClient* client = new SimulatorServiceClient();
    return *client;
}

SimulatorServiceClient::SimulatorServiceClient(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

// Defined here because destroying the unique_ptr needs the full connection type, which the header
// only declares.
SimulatorServiceClient::~SimulatorServiceClient() = default;

void SimulatorServiceClient::setServices(Services services)
{
    m_services = std::move(services);
    // The next attach must reach the program named now, not the one running.
    if (m_connection) {
        // m_connection is emptied before end(), so if ending reports a loss, connectionLost() sees
        // another pointer and neither counts a restart nor attaches anything again.
        SimulatorServiceConnection* previous = m_connection.release();
        previous->end();
        previous->deleteLater();
    }
}

std::shared_ptr<ServiceSimulatorSession> SimulatorServiceClient::existingSession(const QString& device) const
{
    const auto found = m_sessions.find(device);
    return found == m_sessions.end() ? nullptr : found->second;
}

SimulatorServiceConnection* SimulatorServiceClient::connect()
{
    if (m_connection)
        return m_connection.get();
    m_connection = SimulatorServiceConnection::start(m_services.serviceProgram);
    if (!m_connection)
        return nullptr;
    SimulatorServiceConnection* made = m_connection.get();
    QPointer<SimulatorServiceClient> self(this);
    // Either handler may run after the client is gone, hence the QPointer. The first must then
    // still close the descriptors, as nobody else will. The second passes the connection on only
    // to tell it from a newer one.
    made->listen(
        [self](const servicewire::WireMessage& message, const QList<int>& descriptors) {
            if (self)
                self->apply(message, descriptors);
            else
                ServiceSurface::closeAll(descriptors);
        },
        [self, made] {
            if (self)
                self->connectionLost(made);
        });
    return made;
}

// With no connection to be had the message is dropped silently, so use this only where the caller
// needs no answer.
void SimulatorServiceClient::send(const QString& selector, duzudevi::Json arguments)
{
    if (SimulatorServiceConnection* connection = connect())
        connection->send(selector, std::move(arguments));
}

QCoro::Task<std::shared_ptr<ServiceSimulatorSession>> SimulatorServiceClient::session(QString device, SimulatorPick pick,
                                                                                       XcodeInstall install)
{
    std::shared_ptr<ServiceSimulatorSession> session = existingSession(device);
    if (session && session->isLive())
        co_return session;
    // The session is registered before the wait, so calls from the service that arrive during the
    // attach find it, and a second request for the device uses the same object. If the attach
    // throws, it stays registered and the next request tries again with it.
    if (!session) {
        session = std::make_shared<ServiceSimulatorSession>(device, pick, install, *this);
        m_sessions[device] = session;
    }
    const SurfacePointer surface = co_await requestSurface(device, install);
    session->showSurface(surface);
    session->setEndedReason(std::nullopt);
    co_return session;
}

QCoro::Task<SurfacePointer> SimulatorServiceClient::requestSurface(QString device, XcodeInstall install)
{
    SimulatorServiceConnection* connection = connect();
    if (!connection)
        throw AttachFailure(QStringLiteral("The simulator service did not start."));
    // The reply, a lost connection and the time limit race; the first ends the attach.
    auto outcome = std::make_shared<duzudevi::FirstOutcome<SurfacePointer>>();
    const duzudevi::Json arguments = duzudevi::Json::array({device, DeviceSetFolder::ensured(), install.developerDirectory});
    const bool sent = connection->call(attachSelector, arguments,
                                       [outcome](const servicewire::WireMessage* reply, const QList<int>& descriptors) {
                                           settleAttach(*outcome, reply, descriptors);
                                       });
    // A call that was not sent may get no reply, so the outcome is failed here; otherwise the
    // caller would wait for the whole time limit.
    if (!sent)
        outcome->fail(std::make_exception_ptr(AttachFailure(stoppedText)));
    const auto sleep = m_services.sleep;
    // The limit's task is not stopped when the reply comes first. It wakes later and fails an
    // outcome that is already decided, which changes nothing; it shares ownership of the outcome
    // so that this late call still has an object.
    duzudevi::launchTask(this, QStringLiteral("simulator_attach_limit"), [outcome, sleep]() -> QCoro::Task<> {
        co_await sleep(std::chrono::duration_cast<std::chrono::milliseconds>(attachLimit));
        outcome->fail(std::make_exception_ptr(AttachFailure(QStringLiteral("The simulator's screen did not arrive in time."))));
    });
    const QFuture<SurfacePointer> attached = outcome->future();
    co_return co_await attached;
}

void SimulatorServiceClient::detach(const QString& device)
{
    // A device without a session sends nothing. Erasing first also means that late calls about the
    // device are ignored by apply().
    if (m_sessions.erase(device) == 0)
        return;
    send(QStringLiteral("detachWithDevice:"), duzudevi::Json::array({device}));
}

void SimulatorServiceClient::connectionLost(SimulatorServiceConnection* from)
{
    // A notice of a connection already replaced changes nothing.
    if (m_connection.get() != from)
        return;
    // Released before any session is attached again, so that connect() starts a new service
    // instead of returning the lost connection. Deletion waits for the event loop because this
    // runs inside the connection's own callback.
    m_connection.release()->deleteLater();
    // Losses 1, 2 and 3 attach every session again; the fourth without a successful attach by
    // reattach() in between ends them with the stopped text. This keeps a service that crashes on
    // start from being restarted forever.
    ++m_restarts;
    for (const auto& entry : m_sessions) {
        if (m_restarts >= 4)
            entry.second->setEndedReason(stoppedText);
        else
            reattach(entry.second);
    }
}

void SimulatorServiceClient::reattach(std::shared_ptr<ServiceSimulatorSession> session)
{
    QPointer<SimulatorServiceClient> self(this);
    // The task holds the session itself, so a detach during the wait does not destroy it. The
    // first task to run starts the new service and the others share its connection.
    duzudevi::launchTask(this, QStringLiteral("simulator_reattach"), [self, session]() -> QCoro::Task<> {
        try {
            const SurfacePointer surface = co_await self->requestSurface(session->device(), session->install());
            session->showSurface(surface);
            session->setEndedReason(std::nullopt);
            // One session back on screen shows that the service works again, so the count of
            // losses in a row starts over.
            if (self)
                self->m_restarts = 0;
        } catch (const duzudevi::UserFacingError& failure) {
            session->setEndedReason(failure.message());
        }
    });
}

void SimulatorServiceClient::apply(const servicewire::WireMessage& message, const QList<int>& descriptors)
{
    const duzudevi::Json& arguments = message.arguments;
    const std::shared_ptr<ServiceSimulatorSession> session = existingSession(textArgument(arguments[0]));
    // A call may still be on its way when its device is detached; it is dropped, but its
    // descriptors must be closed.
    if (!session) {
        ServiceSurface::closeAll(descriptors);
        return;
    }
    if (message.selector == QStringLiteral("surfaceChangedWithDevice:surface:")) {
        const SurfacePointer surface = ServiceSurface::take(arguments[1], descriptors);
        session->showSurface(surface);
        // A screen that cannot be read ends the live picture rather than leave the last frame standing.
        session->setEndedReason(surface ? std::nullopt : std::optional(unreadableScreenText));
        return;
    }
    // Only a surface change makes use of descriptors, so from here on they are closed whatever the
    // selector. A selector not known below is ignored.
    ServiceSurface::closeAll(descriptors);
    if (message.selector == QStringLiteral("screenChangedWithDevice:rotation:width:height:"))
        session->applyScreen(textArgument(arguments[1]), QSizeF(arguments[2].get<double>(), arguments[3].get<double>()));
    else if (message.selector == QStringLiteral("endedWithDevice:reason:"))
        session->setEndedReason(textArgument(arguments[1]));
}

} // namespace vosk
