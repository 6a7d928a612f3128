#pragma once

#include "LoopbackHttpServer.h"
#include "SelfSignedCertificate.h"

#include "Foundation/WebAddressPolicy.h"

#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QUrl>

#include <memory>

namespace testsupport {

// A web server for the web tools: HTTPS on 127.0.0.1, known by the public-
// looking names fetch.test and mirror.fetch.test. Its certificate names them
// (never the address) and is trusted while the server lives, so a request
// succeeds only when TLS checks the name. Routes are registered as on any
// LoopbackHttpServer; redirect() and page() cover the common answers.
class FakeWebServer : public LoopbackHttpServer {
    Q_OBJECT

public:
    static inline const QString host = QStringLiteral("fetch.test");
    static inline const QString mirrorHost = QStringLiteral("mirror.fetch.test");

    // Throws when no certificate can be made: see unavailableReason().
    static std::unique_ptr<FakeWebServer> start();
    static QString unavailableReason();

    // https://<host>:<port><pathAndQuery>
    QUrl url(const QString& pathAndQuery, const QString& onHost = host) const;

    void redirect(const QString& path, const QByteArray& location, int status = 302);
    void page(const QString& path, const QByteArray& contentType, const QByteArray& body, int status = 200);

    // Resolves the server's names to 127.0.0.1 and other names (or these
    // names otherwise) as given, and lets connections go to public and
    // loopback addresses.
    duzudevi::WebAddressPolicy addressPolicy(const QHash<QString, QList<QHostAddress>>& otherNames = {}) const;
    // The same names, judged as the tools judge them in use: public addresses only.
    duzudevi::WebAddressPolicy publicOnlyPolicy(const QHash<QString, QList<QHostAddress>>& otherNames = {}) const;

private:
    FakeWebServer(std::unique_ptr<QTcpServer> listener, const QSslCertificate& certificate);

    duzudevi::WebAddressPolicy::Resolver resolver(const QHash<QString, QList<QHostAddress>>& otherNames) const;

    ScopedCertificateTrust m_trust;
};

} // namespace testsupport
