#pragma once

#include "LoopbackHttpServer.h"
#include "TemporaryFolder.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <memory>

namespace testsupport {

// A git host over HTTPS on loopback: `git http-backend` answers the smart
// HTTP protocol for the bare repositories the test makes. Its certificate
// names "localhost" (libgit2 checks host names, not addresses) and libgit2
// trusts it for the rest of the process. Named paths can be made to answer
// with a status of the test's choosing instead, as a 401 of a private
// repository. It runs on the thread that made it, which must run an event
// loop; the clients are libgit2 calls on other threads.
class FakeGitHttpsServer : public LoopbackHttpServer {
    Q_OBJECT

public:
    static inline const QString host = QStringLiteral("localhost");

    // Throws when no certificate can be made or git is missing: see unavailableReason().
    static std::unique_ptr<FakeGitHttpsServer> start();
    static QString unavailableReason();

    // Makes the bare repository "<name>.git" holding one commit on "main"
    // that adds README.md with the text.
    void addRepository(const QString& name, const QByteArray& readme);
    // Lets anyone push to the served repositories (git refuses anonymous
    // pushes over HTTP by default).
    void acceptPushes() { m_acceptsPushes = true; }
    // Requests whose path starts with the prefix get the status and no body;
    // a 401 carries a Basic sign-in challenge.
    void answerWithStatus(const QString& pathPrefix, int status);

    // https://localhost:<port><path>
    QUrl url(const QString& path) const;

protected:
    void handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder) override;

private:
    explicit FakeGitHttpsServer(std::unique_ptr<QTcpServer> listener);
    void runBackend(const HttpRequest& request, HttpResponder& responder) const;

    TemporaryFolder m_repositories;
    QHash<QString, int> m_statuses; // path prefix -> status
    bool m_acceptsPushes = false;
};

} // namespace testsupport
