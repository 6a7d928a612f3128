/*
 * Keeps the table of attached simulators by udid and carries out the app's requests on them.
 * Attaching, closing, rotating and shaking run as launched tasks, while input is just queued on
 * the simulator. Tasks interleave wherever they co_await, so the table may have changed when one
 * resumes; runAttach therefore looks at it again before it inserts.
 */
#include "Front/SimulatorService.h"

#include "RADurerirEdad/Host/ProcessEnvironment.h"

#include "Foundation/CancellableSleep.h"
#include "Foundation/FirstOutcome.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

#include <QCoroFuture>
#include <QPointer>

namespace tarnwicksimulators {

namespace {

// The vector comes by value, so the coroutine owns the simulators after closeAll has cleared the
// table. They close one after another, and their times add up against the limit.
QCoro::Task<> closeEach(std::vector<std::shared_ptr<AttachedSimulator>> simulators,
                        std::shared_ptr<duzudevi::FirstOutcome<bool>> done)
{
    for (const std::shared_ptr<AttachedSimulator>& simulator : simulators)
        co_await simulator->close();
    done->settle(true);
}

QCoro::Task<> rotateAndReply(std::shared_ptr<AttachedSimulator> attached, QString orientationName,
                             SimulatorService::RotateReply reply)
{
    const std::optional<QString> failure = co_await attached->rotate(orientationName);
    reply(failure);
}

QCoro::Task<> settleAfter(std::chrono::milliseconds limit, std::shared_ptr<duzudevi::FirstOutcome<bool>> done)
{
    // Nothing cancels this token, so the sleep lasts the full limit even when the closing finished
    // long before. done is shared so that it still exists then.
    co_await duzudevi::sleepFor(limit, duzudevi::CancellationToken());
    done->settle(false);
}

} // namespace

SimulatorService::SimulatorService(std::shared_ptr<SimulatorClient> client, AttachFailureText failureText, QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_failureText(std::move(failureText))
{
}

SimulatorService::~SimulatorService() = default;

std::shared_ptr<AttachedSimulator> SimulatorService::attachedSimulator(const QString& udid) const
{
    return m_attached.value(udid);
}

AttachedSimulator::Callbacks SimulatorService::callbacksFor(const QString& udid) const
{
    // The callbacks hold the client and the udid, not the service, and so stay callable after it
    // is gone. Without a client they are lambdas that do nothing, because calling an empty
    // std::function would throw.
    const std::shared_ptr<SimulatorClient> client = m_client;
    if (!client)
        return {[](const riduzudidoduravavi::IOSurface&) {}, [](const QString&, double, double) {}, [](const QString&) {}};
    return {[client, udid](const riduzudidoduravavi::IOSurface& surface) { client->surfaceChanged(udid, surface); },
            [client, udid](const QString& rotation, double width, double height) {
                client->screenChanged(udid, rotation, width, height);
            },
            [client, udid](const QString& reason) { client->ended(udid, reason); }};
}

void SimulatorService::attach(QString udid, QString deviceSetPath, QString developerDirectory, AttachReply reply)
{
    // Set before anything else, so even a failed attach leaves the latest folder.
    radureriredad::ProcessEnvironment::setVariable(QStringLiteral("DEVELOPER_DIR"), developerDirectory);
    duzudevi::launchTask(this, QStringLiteral("simulator_attach"),
                         [this, udid, deviceSetPath, reply] { return runAttach(udid, deviceSetPath, reply); });
}

QCoro::Task<> SimulatorService::runAttach(QString udid, QString deviceSetPath, AttachReply reply)
{
    // The service may be destroyed during a co_await below. What is needed across the waits is
    // copied first, and members are touched again only after self has been checked.
    QPointer<SimulatorService> self(this);
    const AttachFailureText failureText = m_failureText;
    const AttachedSimulator::Callbacks callbacks = callbacksFor(udid);
    // Awaited, so the earlier simulator's close is over before the new attach begins. It stays in
    // the table meanwhile and may be taken and closed once more below, so close() has to bear a
    // second call.
    if (const std::shared_ptr<AttachedSimulator> earlier = attachedSimulator(udid))
        co_await earlier->close();
    std::shared_ptr<AttachedSimulator> attached;
    std::optional<QString> failure;
    try {
        attached = co_await AttachedSimulator::attach(udid, deviceSetPath, callbacks, duzudevi::CancellationToken());
    } catch (const std::exception& error) {
        failure = failureText ? failureText(error) : duzudevi::UserFacingError::descriptionOf(error);
    }
    // A connection that is gone takes no reply.
    if (!self) {
        // The new simulator never reached the table, so no detach or closeAll would close it.
        if (attached)
            co_await attached->close();
        co_return;
    }
    if (failure) {
        reply(nullptr, failure);
        co_return;
    }
    // An attach that overlapped this one may have finished first: the one it
    // left in the table would keep its HID session and loops running.
    if (const std::shared_ptr<AttachedSimulator> replaced = m_attached.take(udid))
        closeLater(replaced);
    m_attached.insert(udid, attached);
    reply(attached->surface(), std::nullopt);
}

void SimulatorService::detach(const QString& udid)
{
    // The entry goes before the close runs, so input that arrives during the close finds nothing
    // and is dropped. An unknown udid is ignored.
    if (const std::shared_ptr<AttachedSimulator> removed = m_attached.take(udid))
        closeLater(removed);
}

void SimulatorService::closeLater(std::shared_ptr<AttachedSimulator> simulator)
{
    duzudevi::launchTask(this, QStringLiteral("simulator_detach"), [simulator] { return simulator->close(); });
}

void SimulatorService::input(const QString& udid, SimulatorInput input)
{
    if (const std::shared_ptr<AttachedSimulator> attached = attachedSimulator(udid))
        attached->enqueue(std::move(input));
}

void SimulatorService::rotate(QString udid, QString orientationName, RotateReply reply)
{
    const std::shared_ptr<AttachedSimulator> attached = attachedSimulator(udid);
    if (!attached) {
        // The caller waits for an answer here, unlike with input and shake, so a missing simulator
        // is answered at once instead of being ignored.
        reply(QStringLiteral("The simulator is not attached."));
        return;
    }
    duzudevi::launchTask(this, QStringLiteral("simulator_rotate"),
                         [attached, orientationName, reply] { return rotateAndReply(attached, orientationName, reply); });
}

void SimulatorService::shake(const QString& udid)
{
    if (const std::shared_ptr<AttachedSimulator> attached = attachedSimulator(udid))
        duzudevi::launchTask(this, QStringLiteral("simulator_shake"), [attached] { return attached->shake(); });
}

// Waits until all simulators are closed or the limit is up. With a limit of 1000 ms and two closes
// of 600 ms each, the second would end at 1200 ms, so the wait ends at 1000 ms with that close
// still under way.
QCoro::Task<> SimulatorService::closeAll(std::chrono::milliseconds limit)
{
    std::vector<std::shared_ptr<AttachedSimulator>> simulators;
    for (const std::shared_ptr<AttachedSimulator>& attached : std::as_const(m_attached))
        simulators.push_back(attached);
    // Emptied before the wait, so requests that arrive during it find nothing attached.
    m_attached.clear();
    auto done = std::make_shared<duzudevi::FirstOutcome<bool>>();
    QFuture<bool> finished = done->future();
    // QCoro tasks start when called and run on without their Task object, so this one and the
    // timer proceed side by side and only their shared outcome is awaited.
    closeEach(std::move(simulators), done);
    settleAfter(limit, done);
    co_await finished;
}

} // namespace tarnwicksimulators
