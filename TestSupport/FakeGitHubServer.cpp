/*
 * Serves canned GitHub API answers over HTTPS, which tests register by method and path. start()
 * builds the TLS listener from a certificate made once per process, and the helpers for JSON,
 * redirects and GraphQL all end in route(). The scoped class points the global API configuration
 * at the server and restores it on destruction.
 */
#include "FakeGitHubServer.h"

#include <QSslServer>

#include <stdexcept>

namespace testsupport {

namespace {

// start() and unavailableReason() share this one result, so the reason a test asks for is the one
// start() would throw.
const SelfSignedCertificate& apiCertificate()
{
    static const SelfSignedCertificate made = SelfSignedCertificate::make(
        FakeGitHubServer::apiHost, {FakeGitHubServer::otherHost}, {FakeGitHubServer::apiHost});
    return made;
}

} // namespace

std::unique_ptr<FakeGitHubServer> FakeGitHubServer::start()
{
    const SelfSignedCertificate& made = apiCertificate();
    if (!made.unavailableReason.isEmpty())
        throw std::runtime_error(made.unavailableReason.toStdString());
    auto listener = std::make_unique<QSslServer>();
    listener->setSslConfiguration(made.serverConfiguration());
    return std::unique_ptr<FakeGitHubServer>(new FakeGitHubServer(std::move(listener), made.certificate));
}

QString FakeGitHubServer::unavailableReason()
{
    return apiCertificate().unavailableReason;
}

FakeGitHubServer::FakeGitHubServer(std::unique_ptr<QTcpServer> listener, const QSslCertificate& certificate)
    : LoopbackHttpServer(std::move(listener))
    , m_trust(certificate)
{
}

QUrl FakeGitHubServer::url(const QString& pathAndQuery, const QString& onHost) const
{
    // The path follows the port directly, so it must be empty or begin with "/" or "?". It is
    // filled in last, so an escape such as %20 in it is not taken for a placeholder.
    return QUrl(QStringLiteral("https://%1:%2%3").arg(onHost).arg(port()).arg(pathAndQuery));
}

QUrl FakeGitHubServer::baseAddress() const
{
    return url(QString());
}

void FakeGitHubServer::json(const QByteArray& method, const QString& path, const QByteArray& body, int status,
                            const HttpResponder::Headers& headers)
{
    // Captured by copy, since the handler runs after the arguments are gone.
    route(method, path, [body, status, headers](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respondJson(status, body, headers);
    });
}

void FakeGitHubServer::redirect(const QByteArray& method, const QString& path, const QByteArray& location, int status)
{
    route(method, path, [location, status](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respond(status, "moved", {{"Location", location}});
    });
}

void FakeGitHubServer::graphQL(const QByteArray& body, int status)
{
    // The query in the request is not looked at: this body answers whatever is asked.
    json("POST", QStringLiteral("/graphql"), body, status);
}

HttpResponder::Headers FakeGitHubServer::nextPageLink(const QUrl& next)
{
    // The same address is named as next and last, encoded to plain ASCII for the header.
    return {{"Link", '<' + next.toEncoded() + ">; rel=\"next\", <" + next.toEncoded() + ">; rel=\"last\""}};
}

QList<HttpRequest> FakeGitHubServer::requests(const QByteArray& method, const QString& path) const
{
    QList<HttpRequest> matching;
    for (const HttpRequest& request : requests(path)) {
        if (request.method == method)
            matching << request;
    }
    return matching;
}

ScopedGitHubAPI::ScopedGitHubAPI(const FakeGitHubServer& server)
    : m_previous(duzudevi::GitHubAPI::configuration())
{
    // Copying the previous configuration keeps the settings not changed here.
    duzudevi::GitHubAPIConfiguration configuration = m_previous;
    configuration.restBaseAddress = server.baseAddress();
    configuration.requestTimeout = std::chrono::seconds(5);
    configuration.resourceTimeout = std::chrono::seconds(10);
    duzudevi::GitHubAPI::setConfiguration(configuration);
}

ScopedGitHubAPI::~ScopedGitHubAPI()
{
    duzudevi::GitHubAPI::setConfiguration(m_previous);
}

void ScopedGitHubAPI::lengthenTimeLimits()
{
    // Starts from the current configuration, not m_previous, so the client stays pointed at the
    // fake server. The destructor still restores the original limits.
    duzudevi::GitHubAPIConfiguration configuration = duzudevi::GitHubAPI::configuration();
    configuration.requestTimeout = std::chrono::minutes(10);
    configuration.resourceTimeout = std::chrono::minutes(10);
    duzudevi::GitHubAPI::setConfiguration(configuration);
}

} // namespace testsupport
