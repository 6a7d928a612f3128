#include "RIDuzudidodUravavi/Lifecycle/CoreSimulatorNotifier.h"

#include "RADurerirEdad/Async/AsyncEvent.h"

#include <QAtomicInteger>

#include <mutex>

namespace riduzudidoduravavi {

namespace {

// One notification-driven wait: finished once, by a qualifying
// notification or by cancellation; the handler is unregistered either way.
class StateChangeWaiter {
public:
    bool isFinished()
    {
        std::scoped_lock lock(m_mutex);
        return m_finished;
    }

    void attach(std::shared_ptr<CoreSimulatorNotifier> notifier)
    {
        {
            std::scoped_lock lock(m_mutex);
            if (!m_finished) {
                m_notifier = std::move(notifier);
                return;
            }
        }
        notifier->terminate();
    }

    void finish(std::exception_ptr error)
    {
        std::shared_ptr<CoreSimulatorNotifier> notifier;
        {
            std::scoped_lock lock(m_mutex);
            if (m_finished)
                return;
            m_finished = true;
            notifier = std::move(m_notifier);
        }
        if (notifier)
            notifier->terminate();
        if (error)
            m_ended.fail(error);
        else
            m_ended.happen();
    }

    const radureriredad::AsyncEvent<radureriredad::Happened>& ended() const { return m_ended; }

private:
    std::mutex m_mutex;
    bool m_finished = false;
    std::shared_ptr<CoreSimulatorNotifier> m_notifier;
    radureriredad::AsyncEvent<radureriredad::Happened> m_ended;
};

QString stateResolutionQueueName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("ai.vosk.dodora.riduzudidoduravavi.state-resolution.%1").arg(++counter);
}

coresim::NotificationHandler leavesStateHandler(std::weak_ptr<StateChangeWaiter> weakWaiter,
                                                radureriredad::TargetState state)
{
    return [weakWaiter = std::move(weakWaiter), state](const coresim::NotificationInfo& info) {
        if (notificationText(info, QStringLiteral("notification")) != QStringLiteral("device_state"))
            return;
        const std::optional<quint64> number = notificationNumber(info, QStringLiteral("new_state"));
        if (!number)
            return;
        if (radureriredad::targetStateFromRawValue(*number) == state)
            return;
        if (std::shared_ptr<StateChangeWaiter> waiter = weakWaiter.lock())
            waiter->finish(nullptr);
    };
}

// What one leaves-state wait holds while it runs: the handlers' own queue
// and the cancellation's registration.
struct LeavesStateWait {
    std::shared_ptr<StateChangeWaiter> waiter = std::make_shared<StateChangeWaiter>();
    std::unique_ptr<duzudevi::SerialQueue> queue;
    duzudevi::CancellationRegistration onCancel;
};

std::unique_ptr<LeavesStateWait> startLeavesStateWait(radureriredad::TargetState state,
                                                      const std::shared_ptr<coresim::SimDevice>& device,
                                                      const duzudevi::CancellationToken& cancellation)
{
    auto wait = std::make_unique<LeavesStateWait>();
    std::weak_ptr<StateChangeWaiter> weakWaiter = wait->waiter;
    wait->onCancel = duzudevi::CancellationRegistration(cancellation, [weakWaiter] {
        if (std::shared_ptr<StateChangeWaiter> cancelled = weakWaiter.lock())
            cancelled->finish(std::make_exception_ptr(duzudevi::CancelledError()));
    });
    if (wait->waiter->isFinished())
        return wait;
    wait->queue = std::make_unique<duzudevi::SerialQueue>(stateResolutionQueueName());
    wait->waiter->attach(
        CoreSimulatorNotifier::forDevice(*device, wait->queue.get(), leavesStateHandler(weakWaiter, state)));
    // A change just before the registration sends no notification.
    if (radureriredad::targetStateFromRawValue(device->state()) != state)
        wait->waiter->finish(nullptr);
    return wait;
}

} // namespace

std::optional<quint64> notificationNumber(const coresim::NotificationInfo& info, const QString& key)
{
    const auto found = info.find(key);
    if (found == info.end())
        return std::nullopt;
    const std::any& value = found->second;
    if (const auto* number = std::any_cast<quint64>(&value))
        return *number;
    if (const auto* number = std::any_cast<qint64>(&value))
        return quint64(*number);
    if (const auto* number = std::any_cast<int>(&value))
        return quint64(*number);
    if (const auto* number = std::any_cast<unsigned>(&value))
        return quint64(*number);
    return std::nullopt;
}

std::optional<QString> notificationText(const coresim::NotificationInfo& info, const QString& key)
{
    const auto found = info.find(key);
    if (found == info.end())
        return std::nullopt;
    if (const auto* text = std::any_cast<QString>(&found->second))
        return *text;
    return std::nullopt;
}

CoreSimulatorNotifier::CoreSimulatorNotifier(const std::shared_ptr<radureriredad::RuntimeObject>& notificationManager,
                                             duzudevi::SerialQueue* queue, coresim::NotificationHandler handler)
{
    auto* notifier = dynamic_cast<coresim::SimDeviceNotifier*>(notificationManager.get());
    if (!notifier)
        return;
    m_manager = notificationManager;
    m_notifier = notifier;
    m_handle = notifier->registerNotificationHandler(queue, std::move(handler));
}

std::shared_ptr<CoreSimulatorNotifier> CoreSimulatorNotifier::forDevice(const coresim::SimDevice& device,
                                                                        duzudevi::SerialQueue* queue,
                                                                        coresim::NotificationHandler handler)
{
    return std::make_shared<CoreSimulatorNotifier>(device.notificationManager(), queue, std::move(handler));
}

void CoreSimulatorNotifier::terminate()
{
    if (!m_notifier)
        return;
    QString ignored;
    m_notifier->unregisterNotificationHandler(m_handle, &ignored);
}

QCoro::Task<> CoreSimulatorNotifier::resolveLeavesState(radureriredad::TargetState state,
                                                        std::shared_ptr<coresim::SimDevice> device,
                                                        duzudevi::CancellationToken cancellation)
{
    std::unique_ptr<LeavesStateWait> wait = startLeavesStateWait(state, device, cancellation);
    const radureriredad::AsyncEvent<radureriredad::Happened> ended = wait->waiter->ended();
    co_await ended.waitIgnoringCancellation();
}

} // namespace riduzudidoduravavi
