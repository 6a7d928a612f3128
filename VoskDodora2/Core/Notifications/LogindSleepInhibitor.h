#pragma once

#include "Core/Notifications/SleepInhibitor.h"

#include "Foundation/CrossThreadHandle.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <optional>

class QDBusPendingCall;

namespace vosk {

// The sleep and idle inhibitor of logind (org.freedesktop.login1 on the
// system bus). logind hands out a file descriptor and keeps the system
// awake until it is closed, so holding means keeping that descriptor open.
// Where logind does not answer nothing is held and nothing fails. The bus
// work happens on the thread the inhibitor was made on.
class LogindSleepInhibitor : public QObject, public SleepInhibitor {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.login1");
    static inline const QString reason = QStringLiteral("An agent is working");

    explicit LogindSleepInhibitor(QDBusConnection bus, QObject* parent = nullptr);
    ~LogindSleepInhibitor() override;

    void setHeld(bool held) override;

    // On the inhibitor's thread: whether logind's descriptor is held now.
    bool isHolding() const { return m_lock.has_value(); }

private:
    void apply(bool held);
    void ask();
    void answered(const QDBusPendingCall& call);

    QDBusConnection m_bus;
    bool m_wanted = false;
    bool m_asking = false;
    // Set once logind could not be reached; it is not asked again.
    bool m_unavailable = false;
    std::optional<QDBusUnixFileDescriptor> m_lock;
    duzudevi::CrossThreadHandle<LogindSleepInhibitor> m_self;
};

} // namespace vosk
