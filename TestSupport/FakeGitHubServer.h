#pragma once

#include "LoopbackHttpServer.h"
#include "SelfSignedCertificate.h"

#include "GitHub/GitHubAPIConfiguration.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

namespace testsupport {

// GitHub's REST and GraphQL API as the client sees it: HTTPS on 127.0.0.1
// with a certificate trusted while the server lives. The same server also
// answers as "localhost", a host that is not the API host, so redirects and
// next-page links can lead away from it. Every request is recorded (method,
// path, query, header fields, body); routes answer by method and path.
class FakeGitHubServer : public LoopbackHttpServer {
    Q_OBJECT

public:
    // The host of the base address the client is pointed at.
    static inline const QString apiHost = QStringLiteral("127.0.0.1");
    // This server under another name: not GitHub's API host.
    static inline const QString otherHost = QStringLiteral("localhost");

    // Throws when no certificate can be made: see unavailableReason().
    static std::unique_ptr<FakeGitHubServer> start();
    static QString unavailableReason();

    // https://<host>:<port><pathAndQuery>
    QUrl url(const QString& pathAndQuery, const QString& onHost = apiHost) const;
    // https://127.0.0.1:<port>, the REST base address to use.
    QUrl baseAddress() const;

    // Answers method and path with the JSON body, status and header fields.
    void json(const QByteArray& method, const QString& path, const QByteArray& body, int status = 200,
              const HttpResponder::Headers& headers = {});
    // Answers method and path with a redirect to the location.
    void redirect(const QByteArray& method, const QString& path, const QByteArray& location, int status = 302);
    // Answers "POST /graphql" with the JSON body.
    void graphQL(const QByteArray& body, int status = 200);

    // A Link header field that names the address as the next page.
    static HttpResponder::Headers nextPageLink(const QUrl& next);
    // The recorded requests of one method and path, in order.
    QList<HttpRequest> requests(const QByteArray& method, const QString& path) const;
    using LoopbackHttpServer::requests;

private:
    FakeGitHubServer(std::unique_ptr<QTcpServer> listener, const QSslCertificate& certificate);

    ScopedCertificateTrust m_trust;
};

// Points the GitHub client at the server (with short time limits) while it
// lives, then restores the configuration that was there before.
class ScopedGitHubAPI {
public:
    explicit ScopedGitHubAPI(const FakeGitHubServer& server);
    ~ScopedGitHubAPI();

    // Time limits far past a test's hang limit, for a test where only a
    // cancellation may end a call the server leaves unanswered.
    void lengthenTimeLimits();
    ScopedGitHubAPI(const ScopedGitHubAPI&) = delete;
    ScopedGitHubAPI& operator=(const ScopedGitHubAPI&) = delete;

private:
    duzudevi::GitHubAPIConfiguration m_previous;
};

} // namespace testsupport
