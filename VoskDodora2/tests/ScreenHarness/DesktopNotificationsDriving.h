#pragma once

#include "Support/FakeNotificationService.h"

#include <QDBusConnection>
#include <QMetaObject>
#include <QThread>

#include <memory>

namespace vosk::screens {

// The desktop's notification service on the screen tests' session bus, as a
// desktop that takes notifications has it. It answers from a thread of its
// own, since the application waits for its answers on the main thread.
class DesktopNotifications {
public:
    DesktopNotifications()
        : m_service(std::make_unique<testing::FakeNotificationService>(
              QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)))
    {
        m_registered = m_service->registerOnBus();
        m_service->moveToThread(&m_thread);
        m_thread.start();
    }

    ~DesktopNotifications()
    {
        m_thread.quit();
        m_thread.wait();
        m_service.reset();
        QDBusConnection::disconnectFromBus(connectionName);
    }

    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    bool isRegistered() const { return m_registered; }

    // What the application has posted so far, read on the service's thread.
    QList<testing::FakeNotificationService::Notified> notified() const
    {
        QList<testing::FakeNotificationService::Notified> copy;
        QMetaObject::invokeMethod(m_service.get(), [&] { copy = m_service->notified; }, Qt::BlockingQueuedConnection);
        return copy;
    }

private:
    static inline const QString connectionName = QStringLiteral("screen-tests-notification-service");

    QThread m_thread;
    std::unique_ptr<testing::FakeNotificationService> m_service;
    bool m_registered = false;
};

} // namespace vosk::screens
