#pragma once

#include "RunTask.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace vosk::testing {

// A session bus of the test's own, or why there is none.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            m_unavailableReason = QStringLiteral("dbus-daemon is not installed");
            return;
        }
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        if (!m_process.waitForStarted() || !testsupport::waitUntil([this] { return m_process.canReadLine(); })) {
            m_unavailableReason = QStringLiteral("dbus-daemon did not start: ") + QString::fromUtf8(m_process.readAllStandardError());
            return;
        }
        m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    }

    ~PrivateSessionBus()
    {
        for (const QString& name : std::as_const(m_connections))
            QDBusConnection::disconnectFromBus(name);
        m_process.terminate();
        m_process.waitForFinished();
    }

    const QString& unavailableReason() const { return m_unavailableReason; }
    // For child processes: their DBUS_SESSION_BUS_ADDRESS.
    const QString& address() const { return m_address; }

    QDBusConnection connect(const QString& name)
    {
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_process;
    QString m_address;
    QString m_unavailableReason;
    QStringList m_connections;
};

} // namespace vosk::testing
