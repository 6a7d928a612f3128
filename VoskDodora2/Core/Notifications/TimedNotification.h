#pragma once

#include "Core/Notifications/NotificationCenter.h"

#include "Foundation/DeadlineTimer.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace vosk {

// One notification that waits in the app for its moment, since the
// desktop's notification service shows what it is given at once. It waits
// on the boot clock, so a suspend does not push it back, and it dies with
// the process: its owner plans it again after a launch. Main thread.
class TimedNotification : public QObject {
    Q_OBJECT

public:
    using Post = std::function<void(const LocalNotification&)>;

    explicit TimedNotification(Post post, QObject* parent = nullptr);

    // Replaces the waiting notification, if any.
    void schedule(const LocalNotification& notification, std::chrono::milliseconds after);
    void cancel();

    // The notification still waiting, none once posted or cancelled.
    const std::optional<LocalNotification>& pending() const { return m_pending; }
    // How long it was set to wait when it was scheduled.
    std::chrono::milliseconds interval() const { return m_interval; }

private:
    void fire();

    Post m_post;
    duzudevi::DeadlineTimer m_timer;
    std::optional<LocalNotification> m_pending;
    std::chrono::milliseconds m_interval{0};
};

} // namespace vosk
