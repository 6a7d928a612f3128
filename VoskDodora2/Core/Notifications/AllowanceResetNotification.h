#pragma once

#include "Core/Notifications/AllowanceResetPlan.h"
#include "Core/Notifications/NotificationCenter.h"
#include "Core/Notifications/TimedNotification.h"

#include <QDateTime>
#include <QObject>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

namespace vosk {

class AppState;

// The one notification that tells the person their daily allowance is full
// again. The allowance's readings plan it; it waits in the app until the
// refill (or the next morning, plus this installation's offset) and is
// then shown unless the app is in front. Main thread; the work a call
// starts runs in a later turn of the event loop, and checks on running that
// its plan is still the current one.
class AllowanceResetNotification : public QObject {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("tarnwick.allowance.reset");
    static inline const QString seedKey = QStringLiteral("tarnwick.allowanceNotification.seed");
    static inline const QString flavorKey = QStringLiteral("home.noltFlavor");

    struct Services {
        std::function<QDateTime()> now;
        std::function<QTimeZone()> timeZone;
        AppState* appState = nullptr;
        // The center whose permission counts and whose shown notifications are withdrawn.
        std::function<std::shared_ptr<NotificationCenter>()> center;
        // Shows the notification when its moment comes, unless the app's
        // rules hide it; false when the desktop refused it.
        std::function<bool(const LocalNotification&)> show;

        // The system's clock and time zone, the app's state, center and rules.
        static Services app();
    };

    static AllowanceResetNotification& shared();
    explicit AllowanceResetNotification(Services services, QObject* parent = nullptr);

    void apply(const AllowanceResetPlan& plan);
    // After another flavour was picked: the waiting notification takes its words.
    void reword();
    // The app came to the front: the shown notification goes, and so does a
    // waiting one whose refill has already happened, unless a later refill is planned.
    void clearDelivered();

    // This installation's offset seed, drawn and stored on first use.
    static quint64 seed();

    // The refill of the last schedule carried out; none after a cancel or a refusal.
    const std::optional<QDateTime>& scheduledRefill() const { return m_scheduledRefill; }
    const TimedNotification& timed() const { return m_timed; }

private:
    void cancel();
    void applyFull();
    void schedule(const QDateTime& refill);
    void addRequest(const QDateTime& refill);
    void rewordPending(qint64 generation);
    void withdrawPassedRefill();
    void show(const LocalNotification& notification);
    LocalNotification request(const QDateTime& refill) const;
    QDateTime fireTime(const QDateTime& refill) const;
    std::optional<QDateTime> pendingRefill() const;
    bool isAppActive() const;

    Services m_services;
    TimedNotification m_timed;
    std::optional<QDateTime> m_scheduledRefill;
    // Raised by every cancel, so a rewording that waited notices one.
    qint64 m_generation = 0;
};

} // namespace vosk
