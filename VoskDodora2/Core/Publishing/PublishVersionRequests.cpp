/*
 * Sends the requests that take a version from a list of files to a live site, and decodes the
 * replies. createPublishVersion announces the files, uploadPublishFile fills one storage slot, and
 * the remaining calls address the version by its number through versionRequest. Backend calls go
 * through VoskAPI::accountPinnedRequest, while an upload goes straight to the slot's address with
 * a client of its own. An upload has no result to decode: it either completes or throws.
 */
#include "Core/Publishing/PublishVersionRequests.h"

#include "Core/Backend/VoskAPI.h"
#include "Core/Publishing/PublishRoutes.h"
#include "Foundation/HttpAddress.h"
#include "Foundation/HttpClient.h"

#include <QUrl>

namespace vosk {

namespace {

// A backend request of the publishing routes: no pin, no extra headers.
QCoro::Task<PublishVersion> versionRequest(QByteArray method, QString path, std::map<QString, QString> query,
                                           double timeoutSeconds)
{
    VoskAPI::Request request;
    request.method = method;
    // Copied rather than moved, like the method above, because routeAnswer still needs both after
    // the request has been moved away.
    request.path = path;
    request.query = std::move(query);
    request.timeoutSeconds = timeoutSeconds;
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    co_return VoskAPI::routeAnswer<PublishVersion>(response, QString::fromLatin1(method), path,
                                                   &PublishWire::decodeReply<PublishVersion>);
}

duzudevi::Json createBody(const std::vector<PublishFile>& files, bool isContainer)
{
    // Started as an array so that an empty list of files is still sent as a list.
    duzudevi::Json announced = duzudevi::Json::array();
    for (const PublishFile& file : files)
        announced.push_back({{"path", file.path}, {"sha256", file.sha256}, {"size", file.size}});
    // Announces path, digest and size, not contents. go_live stays false because going live is a
    // separate request, makePublishVersionLive.
    duzudevi::Json body{{"files", announced}, {"kind", isContainer ? "container" : "static"}, {"go_live", false}};
    if (isContainer)
        body["dockerfile"] = "Dockerfile";
    return body;
}

// Storage slots come from the backend's reply: only https (http to this
// computer, as the test storage is) and only PUT or POST, so that a bad
// reply can neither write a local file nor send a site's files in the clear.
std::optional<QUrl> usableSlotAddress(const PublishUpload& upload)
{
    // StrictMode makes a malformed address invalid, where QUrl's default mode would try to repair
    // it.
    const QUrl url(upload.url, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    if (!duzudevi::HttpAddress::mayCarryCredentials(url))
        return std::nullopt;
    // The comparison is case-sensitive: "put" is refused.
    if (upload.method != u"PUT" && upload.method != u"POST")
        return std::nullopt;
    return url;
}

} // namespace

// The arguments are taken by value so that the coroutine owns them while it is suspended, even if
// the caller's originals are gone by then.
QCoro::Task<PublishCreated> createPublishVersion(QString projectID, std::vector<PublishFile> files, bool isContainer)
{
    VoskAPI::Request request;
    request.method = QByteArrayLiteral("POST");
    request.path = PublishRoutes::project(projectID) + QStringLiteral("/versions");
    request.body = createBody(files, isContainer);
    request.timeoutSeconds = 60;
    const QString path = request.path;
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    co_return VoskAPI::routeAnswer<PublishCreated>(response, QStringLiteral("POST"), path,
                                                   &PublishWire::decodeReply<PublishCreated>);
}

QCoro::Task<> uploadPublishFile(QByteArray data, PublishUpload upload)
{
    const std::optional<QUrl> url = usableSlotAddress(upload);
    // A refused slot is reported as an invalid reply before any of the file is sent.
    if (!url)
        throw VoskAPIError::invalidResponse();
    duzudevi::HttpRequest request;
    request.url = *url;
    request.method = upload.method.toLatin1();
    for (const auto& [name, value] : upload.headers)
        request.setHeader(name.toUtf8(), value.toUtf8());
    request.body = std::move(data);
    request.idleTimeout = std::chrono::seconds(120);
    // The total limit must not be below the idle limit, or it would end a stalled upload before
    // the 120 seconds are up. A total of 60 seconds would become 120; one of 300 would stay.
    request.totalTimeout = std::max(request.totalTimeout, request.idleTimeout);
    request.usesCookies = false;
    duzudevi::HttpClient client;
    const duzudevi::HttpResponse response = co_await client.send(std::move(request));
    if (!response.isSuccess())
        throw VoskAPIError::http(response.status, QStringLiteral("A file could not be uploaded (HTTP %1).").arg(response.status));
}

QCoro::Task<PublishVersion> startPublishBuild(QString projectID, qint64 number)
{
    const QString path = PublishRoutes::version(projectID, number) + QStringLiteral("/build");
    co_return co_await versionRequest(QByteArrayLiteral("POST"), path, std::map<QString, QString>(), 60);
}

QCoro::Task<PublishVersion> fetchPublishVersion(QString projectID, qint64 number, QString lastStatus)
{
    const QString path = PublishRoutes::version(projectID, number);
    std::map<QString, QString> query;
    // Long poll: the request names the status last seen and how long to wait for another. The
    // timeout of 45 seconds is kept above that wait of 25, so that a reply held back by the
    // backend can still arrive.
    query[QStringLiteral("status")] = lastStatus;
    query[QStringLiteral("wait")] = QStringLiteral("25");
    co_return co_await versionRequest(QByteArrayLiteral("GET"), path, std::move(query), 45);
}

QCoro::Task<PublishVersion> makePublishVersionLive(QString projectID, qint64 number)
{
    const QString path = PublishRoutes::version(projectID, number) + QStringLiteral("/live");
    co_return co_await versionRequest(QByteArrayLiteral("POST"), path, std::map<QString, QString>(), 60);
}

} // namespace vosk
