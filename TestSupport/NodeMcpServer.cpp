/*
 * Runs a node server as a child process and learns its port from what it prints. start() checks
 * the prerequisites, then calls launch(), which creates the process, and then waitForPort(), which
 * needs that process. What the child writes gathers in m_output, which serves both the search for
 * the port and the failure messages. When either step throws, the half-started object is destroyed
 * and its destructor stops the process.
 */
#include "NodeMcpServer.h"

#include "ScopedHangGuard.h"
#include "SelfSignedCertificate.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <stdexcept>

namespace testsupport {

namespace {

// Where scripts/setup installs the pinned packages with `npm ci`.
const QString serversFolder = QStringLiteral(TARNWICK_MCP_TEST_SERVERS_DIR);

// The first argument is the script's path relative to packageFolder: unavailableReason() joins the
// two to look for the file, and launch() makes the folder node's working directory.
struct Launch {
    QString packageFolder;
    QStringList arguments;
};

Launch launchOf(NodeMcpServer::Package package)
{
    const QString packages = serversFolder + QStringLiteral("/node_modules/@modelcontextprotocol/");
    switch (package) {
    case NodeMcpServer::Package::everything:
        return {packages + QStringLiteral("server-everything"),
                {QStringLiteral("dist/index.js"), QStringLiteral("streamableHttp")}};
    case NodeMcpServer::Package::basicVanillaJs:
        return {packages + QStringLiteral("server-basic-vanillajs"), {QStringLiteral("dist/index.js")}};
    }
    throw std::logic_error("unknown MCP test server");
}

std::runtime_error startFailure(const QString& why, const QByteArray& output)
{
    return std::runtime_error((why + QStringLiteral(": ") + QString::fromUtf8(output)).toStdString());
}

} // namespace

QString NodeMcpServer::unavailableReason(Package package)
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("node is not installed");
    const Launch launch = launchOf(package);
    if (!QFileInfo::exists(launch.packageFolder + u'/' + launch.arguments.first()))
        return QStringLiteral("the MCP test servers are not installed (scripts/setup runs npm ci in ") + serversFolder
            + u')';
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("openssl is not installed");
    return {};
}

std::unique_ptr<NodeMcpServer> NodeMcpServer::start(Package package)
{
    const QString reason = unavailableReason(package);
    if (!reason.isEmpty())
        throw std::runtime_error(reason.toStdString());
    // The constructor is private, so std::make_unique cannot reach it. Ownership begins before
    // launch() so that a throw from there on still runs the destructor.
    std::unique_ptr<NodeMcpServer> server(new NodeMcpServer());
    server->launch(package);
    server->waitForPort();
    return server;
}

NodeMcpServer::~NodeMcpServer()
{
    stop();
}

void NodeMcpServer::launch(Package package)
{
    const SelfSignedCertificate made = SelfSignedCertificate::forLoopback();
    m_certificate = made.certificate;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The files must outlast the start, as the child reads them by path; their folder is a member
    // declared before m_process, so it is destroyed after it.
    environment.insert(QStringLiteral("TARNWICK_TLS_CERT"),
                       m_certificateFolder.writeFile(QStringLiteral("cert.pem"), made.certificate.toPem()));
    environment.insert(QStringLiteral("TARNWICK_TLS_KEY"),
                       m_certificateFolder.writeFile(QStringLiteral("key.pem"), made.key.toPem()));
    // The preload picks the port; this only keeps the servers' own default off.
    environment.insert(QStringLiteral("PORT"), QStringLiteral("0"));

    const Launch launch = launchOf(package);
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->setWorkingDirectory(launch.packageFolder);
    // readAll() reads one channel; merging puts the error stream into it, so output() and the
    // failure messages carry both.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(QStringLiteral("node"),
                     QStringList{QStringLiteral("--require"), serversFolder + QStringLiteral("/loopback-tls.cjs")}
                         + launch.arguments);
    if (!m_process->waitForStarted(hangLimitInMilliseconds))
        throw startFailure(QStringLiteral("node did not start"), m_process->errorString().toUtf8());
}

void NodeMcpServer::waitForPort()
{
    // The newline is part of the match so that a number cut off by a read is not taken:
    // "tarnwick-listening 41" waits until "873\n" follows, and gives 41873.
    static const QRegularExpression listening(QStringLiteral("tarnwick-listening (\\d+)\n"));
    const QDeadlineTimer deadline(hangLimitInMilliseconds);
    while (!deadline.hasExpired()) {
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(output()));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return;
        }
        if (m_process->state() == QProcess::NotRunning)
            throw startFailure(QStringLiteral("the MCP server ended before it listened"), output());
        // Waits for new output in slices of at most a second, so the state and the deadline are
        // looked at again: with 300 ms left it waits 300, with 20000 left 1000.
        m_process->waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
    throw startFailure(QStringLiteral("the MCP server did not say its port"), output());
}

void NodeMcpServer::stop()
{
    // m_process is still null when launch() threw while making the certificate.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // SIGTERM to its pid, then SIGKILL if it lingers.
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(hangLimitInMilliseconds);
    }
}

QUrl NodeMcpServer::url() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/mcp").arg(m_port));
}

qint64 NodeMcpServer::pid() const
{
    return m_process ? m_process->processId() : 0;
}

QByteArray NodeMcpServer::output() const
{
    // readAll() takes the bytes out of the process, so they are kept here, and each call returns
    // the whole text from the start. m_output is mutable because this const method adds to it.
    if (m_process)
        m_output += m_process->readAll();
    return m_output;
}

} // namespace testsupport
