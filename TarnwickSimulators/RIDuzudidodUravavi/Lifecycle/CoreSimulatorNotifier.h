#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceNotifier.h"

#include "RADurerirEdad/Targets/TargetState.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace riduzudidoduravavi {

// A handler registered with a framework object that posts notifications.
// The owner ends the registration with terminate(); an object that posts
// none gives a notifier that never delivers.
class CoreSimulatorNotifier {
public:
    CoreSimulatorNotifier(const std::shared_ptr<radureriredad::RuntimeObject>& notificationManager,
                          duzudevi::SerialQueue* queue, coresim::NotificationHandler handler);
    static std::shared_ptr<CoreSimulatorNotifier> forDevice(const coresim::SimDevice& device,
                                                            duzudevi::SerialQueue* queue,
                                                            coresim::NotificationHandler handler);

    quint64 handle() const { return m_handle; }
    bool isRegistered() const { return m_notifier != nullptr; }
    // A failure to unregister is ignored.
    void terminate();

    // Returns at the first "device_state" notification of another state
    // (or of a number that is no state), or at once when the device already
    // left the state after the handler was registered; throws
    // CancelledError when cancelled.
    static QCoro::Task<> resolveLeavesState(radureriredad::TargetState state, std::shared_ptr<coresim::SimDevice> device,
                                            duzudevi::CancellationToken cancellation);

private:
    quint64 m_handle = 0;
    std::shared_ptr<radureriredad::RuntimeObject> m_manager;
    coresim::SimDeviceNotifier* m_notifier = nullptr;
};

// A notification's number under a key, from any numeric type the framework uses.
std::optional<quint64> notificationNumber(const coresim::NotificationInfo& info, const QString& key);
std::optional<QString> notificationText(const coresim::NotificationInfo& info, const QString& key);

} // namespace riduzudidoduravavi
