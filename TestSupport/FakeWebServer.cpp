/*
 * Runs an HTTPS server on loopback under made-up host names, and builds the address policies whose
 * resolver leads those names to 127.0.0.1. A client needs both halves: url() gives an address with
 * a name, and addressPolicy() gives the means to resolve and reach it. redirect() and page() add
 * GET routes with fixed answers.
 */
#include "FakeWebServer.h"

#include "NameTableResolver.h"
#include "ToolEngine/VidivToolManager.h"

#include <QSslServer>

#include <stdexcept>

namespace testsupport {

namespace {

// Made on first use and kept for the whole process, so all servers share one certificate. A
// failure is kept as well: start() then throws on each call with the same reason.
const SelfSignedCertificate& webCertificate()
{
    static const SelfSignedCertificate made = SelfSignedCertificate::make(
        FakeWebServer::host, {FakeWebServer::host, FakeWebServer::mirrorHost});
    return made;
}

bool isPublicOrLoopback(const QHostAddress& address)
{
    // Loopback is accepted before the private check is asked, so the server's own address passes
    // whatever that check says of it.
    return address.isLoopback() || !duzudevi::VidivToolManager::isPrivateAddress(address);
}

} // namespace

std::unique_ptr<FakeWebServer> FakeWebServer::start()
{
    const SelfSignedCertificate& made = webCertificate();
    if (!made.unavailableReason.isEmpty())
        throw std::runtime_error(made.unavailableReason.toStdString());
    auto listener = std::make_unique<QSslServer>();
    listener->setSslConfiguration(made.serverConfiguration());
    return std::unique_ptr<FakeWebServer>(new FakeWebServer(std::move(listener), made.certificate));
}

QString FakeWebServer::unavailableReason()
{
    return webCertificate().unavailableReason;
}

FakeWebServer::FakeWebServer(std::unique_ptr<QTcpServer> listener, const QSslCertificate& certificate)
    : LoopbackHttpServer(std::move(listener))
    , m_trust(certificate)
{
}

QUrl FakeWebServer::url(const QString& pathAndQuery, const QString& onHost) const
{
    return QUrl(QStringLiteral("https://%1:%2%3").arg(onHost).arg(port()).arg(pathAndQuery));
}

void FakeWebServer::redirect(const QString& path, const QByteArray& location, int status)
{
    // The handler runs after this call has returned, so it holds copies of the location and
    // status.
    route("GET", path, [location, status](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respond(status, "moved", {{"Location", location}});
    });
}

void FakeWebServer::page(const QString& path, const QByteArray& contentType, const QByteArray& body, int status)
{
    route("GET", path, [contentType, body, status](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respond(status, body, {{"Content-Type", contentType}});
    });
}

duzudevi::WebAddressPolicy FakeWebServer::addressPolicy(const QHash<QString, QList<QHostAddress>>& otherNames) const
{
    return duzudevi::WebAddressPolicy{resolver(otherNames), &isPublicOrLoopback};
}

duzudevi::WebAddressPolicy FakeWebServer::publicOnlyPolicy(const QHash<QString, QList<QHostAddress>>& otherNames) const
{
    return duzudevi::WebAddressPolicy{resolver(otherNames), duzudevi::WebAddressPolicy::publicOnly().mayConnectTo};
}

duzudevi::WebAddressPolicy::Resolver FakeWebServer::resolver(const QHash<QString, QList<QHostAddress>>& otherNames) const
{
    QHash<QString, QList<QHostAddress>> names{{host, {QHostAddress(QHostAddress::LocalHost)}},
                                              {mirrorHost, {QHostAddress(QHostAddress::LocalHost)}}};
    names.insert(otherNames);
    return nameTableResolver(names);
}

} // namespace testsupport
