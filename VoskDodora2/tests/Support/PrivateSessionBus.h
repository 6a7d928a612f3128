#pragma once

#include "ScopedHangGuard.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

namespace vosk::testing {

// A session bus of the test's own, or why there is none.
class PrivateSessionBus {
public:
    // A bus that starts no service of the desktop's: one that the desktop's
    // bus would start (a keyring daemon asking for a password on the test's
    // display, say) would leave the test waiting on a prompt nobody answers.
    PrivateSessionBus()
    {
        const QString noServices = QDir(m_configurationFolder.path()).filePath(QStringLiteral("services"));
        if (!QDir().mkpath(noServices)) {
            m_unavailableReason = QStringLiteral("the bus's services folder could not be made");
            return;
        }
        startWithServices(noServices, QProcessEnvironment::systemEnvironment());
    }

    // A bus that starts the services whose files lie in the folder when a
    // call names them, as the desktop's session bus does, in the given
    // environment. What they print is the bus's output.
    PrivateSessionBus(const QString& servicesFolder, const QProcessEnvironment& environment)
    {
        startWithServices(servicesFolder, environment);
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
    // What the started services printed since the last call.
    QString takeOutput() { return QString::fromUtf8(m_process.readAll()); }

    QDBusConnection connect(const QString& name)
    {
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    static QByteArray busConfiguration(const QString& servicesFolder)
    {
        return QByteArrayLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <servicedir>)") + servicesFolder.toHtmlEscaped().toUtf8() + QByteArrayLiteral(R"(</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    }

    void startWithServices(const QString& servicesFolder, const QProcessEnvironment& environment)
    {
        const QString configuration = QDir(m_configurationFolder.path()).filePath(QStringLiteral("session.conf"));
        QFile file(configuration);
        if (!file.open(QIODevice::WriteOnly) || file.write(busConfiguration(servicesFolder)) < 0) {
            m_unavailableReason = QStringLiteral("the bus configuration could not be written");
            return;
        }
        file.close();
        m_process.setProcessEnvironment(environment);
        // The services' errors join their output.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        start({QStringLiteral("--config-file=") + configuration});
    }

    void start(const QStringList& configuration)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            m_unavailableReason = QStringLiteral("dbus-daemon is not installed");
            return;
        }
        m_process.start(daemon, configuration + QStringList{QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        // The address is the first line that names one; a warning may come
        // before it. Read without an event loop, so that a test program can
        // start its bus before its application object.
        const auto deadline = std::chrono::steady_clock::now() + testsupport::hangLimit;
        bool started = m_process.waitForStarted();
        while (started && m_address.isEmpty()) {
            while (m_address.isEmpty() && m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("unix:")))
                    m_address = line;
            }
            if (m_address.isEmpty() && (m_process.state() != QProcess::Running || std::chrono::steady_clock::now() >= deadline))
                started = false;
            else if (m_address.isEmpty())
                m_process.waitForReadyRead(100);
        }
        if (!started)
            m_unavailableReason = QStringLiteral("dbus-daemon did not start: ") + QString::fromUtf8(m_process.readAll());
    }

    QTemporaryDir m_configurationFolder;
    QProcess m_process;
    QString m_address;
    QString m_unavailableReason;
    QStringList m_connections;
};

} // namespace vosk::testing
