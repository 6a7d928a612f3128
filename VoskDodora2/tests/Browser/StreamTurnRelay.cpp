/*
 * Runs turnserver as a child process on a free loopback port, waits until it accepts TCP
 * connections and stops it in the destructor. The constructor reports failure through the reason
 * text instead of throwing, so a caller checks that before it uses iceServers(). The account given
 * on the command line is the one iceServers() hands to the page.
 */
#include "StreamTurnRelay.h"

#include "RunTask.h"

#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace vosk::testing {

namespace {

const QString user = QStringLiteral("stream");
const QString password = QStringLiteral("relay-password");

// A port of loopback where nothing listens now.
quint16 freePort()
{
    // With no port given the system picks one; the listener closes on return, which lets the relay
    // bind that number.
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost);
    return listener.serverPort();
}

bool listens(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    return probe.waitForConnected(200);
}

} // namespace

StreamTurnRelay::StreamTurnRelay()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("turnserver"));
    // On this path the process is never started, so the destructor returns at once.
    if (program.isEmpty()) {
        m_unavailableReason = QStringLiteral("turnserver (coturn) is not installed; scripts/setup installs it");
        return;
    }
    m_port = freePort();
    // Everything on loopback, from the command line alone: no file of the
    // system's own is read or written, its database is of this relay's own.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The relay logs to its standard output, which is dropped here, while its error output still
    // reaches the test's own.
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.start(program, {QStringLiteral("-n"), QStringLiteral("--listening-ip=127.0.0.1"),
                             QStringLiteral("--listening-port=%1").arg(m_port), QStringLiteral("--relay-ip=127.0.0.1"),
                             QStringLiteral("--allow-loopback-peers"), QStringLiteral("--lt-cred-mech"),
                             QStringLiteral("--user=%1:%2").arg(user, password), QStringLiteral("--realm=stream.test"),
                             QStringLiteral("--no-tls"), QStringLiteral("--no-dtls"), QStringLiteral("--no-cli"),
                             QStringLiteral("--no-stun"), QStringLiteral("--pidfile=") + QProcess::nullDevice(),
                             QStringLiteral("--userdb=") + m_folder.filePath(QStringLiteral("turndb")), QStringLiteral("--log-file=stdout")});
    // An early exit of the process ends the wait as well as an open port does, so a failed start
    // does not use up the time limit. That is why the state is checked once more afterwards.
    if (!m_server.waitForStarted() || !testsupport::waitUntil([this] {
            return m_server.state() != QProcess::Running || listens(m_port);
        }) || m_server.state() != QProcess::Running)
        m_unavailableReason = QStringLiteral("turnserver did not listen on port %1").arg(m_port);
}

StreamTurnRelay::~StreamTurnRelay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // Asks first and kills after the limit. Waiting here means the process has ended before the
    // members go, among them the folder that holds its database.
    m_server.terminate();
    if (!m_server.waitForFinished(testsupport::hangLimitInMilliseconds)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

QJsonArray StreamTurnRelay::iceServers() const
{
    return QJsonArray{QJsonObject{{QStringLiteral("urls"), QStringLiteral("turn:127.0.0.1:%1?transport=tcp").arg(m_port)},
                                  {QStringLiteral("username"), user},
                                  {QStringLiteral("credential"), password}}};
}

} // namespace vosk::testing
