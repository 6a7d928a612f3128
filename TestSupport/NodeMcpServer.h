#pragma once

#include "TemporaryFolder.h"

#include <QByteArray>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <memory>

namespace testsupport {

// One of the pinned MCP servers from npm (installed by scripts/setup with
// `npm ci`), run by node on 127.0.0.1 only, over TLS with a certificate
// made for this run, on a free port that it prints. A preload of ours binds
// it so; the server's own code is untouched. Clients trust the certificate
// with ScopedCertificateTrust. Destroying it stops the process by its pid.
class NodeMcpServer {
public:
    enum class Package {
        // "@modelcontextprotocol/server-everything", streamable HTTP
        everything,
        // "@modelcontextprotocol/server-basic-vanillajs", an MCP App server
        basicVanillaJs,
    };

    // Throws std::runtime_error with unavailableReason() or with why the
    // server did not come up (its output included).
    static std::unique_ptr<NodeMcpServer> start(Package package);
    // Why it cannot start here (no node, packages not installed, no openssl);
    // empty when it can.
    static QString unavailableReason(Package package);

    ~NodeMcpServer();
    NodeMcpServer(const NodeMcpServer&) = delete;
    NodeMcpServer& operator=(const NodeMcpServer&) = delete;

    // https://127.0.0.1:<port>/mcp
    QUrl url() const;
    quint16 port() const { return m_port; }
    qint64 pid() const;
    const QSslCertificate& certificate() const { return m_certificate; }
    // What the server wrote so far, both streams.
    QByteArray output() const;

private:
    NodeMcpServer() = default;
    void launch(Package package);
    void waitForPort();
    void stop();

    TemporaryFolder m_certificateFolder;
    std::unique_ptr<QProcess> m_process;
    QSslCertificate m_certificate;
    quint16 m_port = 0;
    mutable QByteArray m_output;
};

} // namespace testsupport
