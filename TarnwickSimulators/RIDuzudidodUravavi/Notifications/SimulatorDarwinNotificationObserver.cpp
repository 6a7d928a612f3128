#include "RIDuzudidodUravavi/Notifications/SimulatorDarwinNotificationObserver.h"

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceNotifier.h"
#include "RIDuzudidodUravavi/Notifications/SimulatorNotificationObservation.h"
#include "RIDuzudidodUravavi/Notifications/SimulatorNotificationObservationError.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

using ObservationError = SimulatorNotificationObservationError;

namespace {

bool leftTheBootedState(const coresim::NotificationInfo& info)
{
    const auto notification = info.find(QStringLiteral("notification"));
    if (notification == info.end() || notification->second.type() != typeid(QString)
        || std::any_cast<QString>(notification->second) != QStringLiteral("device_state"))
        return false;
    const auto newState = info.find(QStringLiteral("new_state"));
    if (newState == info.end())
        return false;
    std::optional<quint64> state;
    if (newState->second.type() == typeid(quint64))
        state = std::any_cast<quint64>(newState->second);
    else if (newState->second.type() == typeid(qint64))
        state = quint64(std::any_cast<qint64>(newState->second));
    else if (newState->second.type() == typeid(int))
        state = quint64(std::any_cast<int>(newState->second));
    return state && radureriredad::targetStateOrUnknown(*state) != radureriredad::TargetState::booted;
}

// Registers the device-event watch and the observer; reports to the
// observation how the registration ended.
void registerObserver(const std::shared_ptr<coresim::SimDevice>& device, std::shared_ptr<duzudevi::SerialQueue> queue,
                      const QString& name, const std::shared_ptr<SimulatorNotificationObservation>& observation)
{
    const std::shared_ptr<radureriredad::RuntimeObject> manager = device->notificationManager();
    auto* notifier = dynamic_cast<coresim::SimDeviceNotifier*>(manager.get());
    std::weak_ptr<SimulatorNotificationObservation> weak = observation;
    quint64 handle = 0;
    if (notifier) {
        handle = notifier->registerNotificationHandler(queue.get(), [weak](const coresim::NotificationInfo& info) {
            if (!leftTheBootedState(info))
                return;
            if (const std::shared_ptr<SimulatorNotificationObservation> alive = weak.lock())
                alive->end(std::make_exception_ptr(ObservationError::notBooted()));
        });
    }
    const auto unregister = [manager, notifier, handle] {
        if (notifier)
            notifier->unregisterNotificationHandler(handle, nullptr);
    };
    std::function<void()> changed = [weak] {
        if (const std::shared_ptr<SimulatorNotificationObservation> alive = weak.lock())
            alive->changes().send(radureriredad::Happened());
    };
    coresim::SimDarwinNotificationCompletion completed =
        [weak, unregister](std::shared_ptr<coresim::SimDarwinNotificationToken> token, std::exception_ptr error) {
            const std::shared_ptr<SimulatorNotificationObservation> alive = weak.lock();
            if (error || !token) {
                if (token)
                    token->invalidate();
                unregister();
                if (alive)
                    alive->registrationFailed(error ? error : std::make_exception_ptr(ObservationError::missingToken()));
                return;
            }
            const std::function<void()> undo = [token, unregister] {
                token->invalidate();
                unregister();
            };
            if (alive)
                alive->registered(undo);
            else
                undo();
        };
    device->observeDarwinNotification(name, std::move(queue), std::move(changed), std::move(completed));
}

} // namespace

QCoro::Task<DarwinNotificationSubscription> SimulatorDarwinNotificationObserver::subscribe(
    std::shared_ptr<Simulator> simulator, QString name, duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<coresim::SimDevice> device = simulator->device();
    if (!device->answersDarwinNotificationObservation())
        throw ObservationError::unsupported();
    if (simulator->state() != radureriredad::TargetState::booted)
        throw ObservationError::notBooted();
    auto queue = std::make_shared<duzudevi::SerialQueue>(QStringLiteral("riduzudidoduravavi.settings"));
    auto observation = std::make_shared<SimulatorNotificationObservation>(queue);
    std::weak_ptr<SimulatorNotificationObservation> weak = observation;
    observation->changes().onTermination([weak] {
        if (const std::shared_ptr<SimulatorNotificationObservation> alive = weak.lock())
            alive->end(nullptr);
    });
    const duzudevi::CancellationRegistration whileWaiting(cancellation, [observation] { observation->end(nullptr); });
    if (!observation->start())
        throw duzudevi::CancelledError();
    registerObserver(device, queue, name, observation);
    co_await observation->ready().waitIgnoringCancellation();
    co_return DarwinNotificationSubscription{
        observation->changes(),
        [observation] { observation->end(nullptr); },
        [observation] { return observation->terminalError(); },
    };
}

quint64 SimulatorDarwinNotificationObserver::state(const Simulator& simulator, const QString& name)
{
    const std::shared_ptr<coresim::SimDevice>& device = simulator.device();
    if (!device->answersDarwinNotificationState())
        throw ObservationError::unsupported();
    std::exception_ptr error;
    const std::optional<quint64> value = device->darwinNotificationState(name, &error);
    if (!value)
        std::rethrow_exception(error);
    return *value;
}

} // namespace riduzudidoduravavi
