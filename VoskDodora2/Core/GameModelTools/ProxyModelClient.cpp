/*
 * Talks to the hosted 3D model service over HTTP. make obtains the base address and token, and the
 * client it returns keeps them with the mode and the cancellation token for its requests. Each
 * request method chooses path, query, body and time limit and passes them to send, which builds
 * the URL, performs the call and gives back the body of a 200 answer or throws; the method then
 * parses the body unless it is a model file. These methods are coroutines that read the client's
 * members, so the client must stay alive until their tasks finish.
 */
#include "Core/GameModelTools/ProxyModelClient.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskTransport.h"
#include "Core/GameModelTools/ProxyModelError.h"
#include "Core/Models/VoskProxy.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpRequest.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"

#include <QUrl>

#include <mutex>

namespace vosk {
namespace ProxyModelClientParts {
namespace {

using duzudevi::Json;
using namespace std::chrono_literals;

// A 4k model is about 15 MB and an animation pack a few; the cap only keeps
// a runaway answer out of memory.
constexpr qint64 largestAnswer = 256LL * 1024 * 1024;

std::mutex sourceMutex;
// Empty means that the shared proxy's credentials are used. Read and written only under
// sourceMutex.
ProxyModelClient::CredentialsSource installedSource;

QCoro::Task<ProxyModelClient::Credentials> sharedProxyCredentials()
{
    const VoskProxy::Gateway gateway = co_await VoskProxy::shared().currentConfigs();
    co_return ProxyModelClient::Credentials{gateway.baseURL, gateway.key};
}

// Returns a copy made under the lock. The lock is released before the source is called, so it is
// not held while a coroutine is suspended.
ProxyModelClient::CredentialsSource currentSource()
{
    const std::lock_guard guard(sourceMutex);
    return installedSource ? installedSource : ProxyModelClient::CredentialsSource(&sharedProxyCredentials);
}

// An exception_ptr cannot be inspected directly, so it is thrown again and caught by type.
bool isSignedOut(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const VoskAPIError& error) {
        return error.kind() == VoskAPIError::Kind::signedOut;
    } catch (...) {
        return false;
    }
}

std::optional<QUrl> routeURL(const QString& baseURL, const QStringList& path, const ProxyModelClient::QueryItems& query)
{
    QUrl url(baseURL, QUrl::StrictMode);
    // A base without scheme or host cannot be sent to; send turns the empty result into
    // invalidResponse.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    QString encodedPath = url.path(QUrl::FullyEncoded);
    // A base path of "/v1/" and one of "/v1" must both give "/v1/models/3d", without a double
    // slash.
    while (encodedPath.endsWith(u'/'))
        encodedPath.chop(1);
    encodedPath += QStringLiteral("/models/3d");
    // Each component is one segment: a "/" inside an id stays inside it.
    for (const QString& component : path)
        encodedPath += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(component));
    // The path is already percent-encoded. DecodedMode would encode the percent signs again and
    // turn "%2F" into "%252F".
    url.setPath(encodedPath, QUrl::TolerantMode);
    QStringList pairs;
    // Names and values are encoded before they are joined, so an "&" or "=" inside a value cannot
    // start a new pair: query "crouch walk" and page 1 give "query=crouch%20walk&page=1".
    for (const auto& [name, value] : query)
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'='
                     + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    if (!pairs.isEmpty())
        url.setQuery(pairs.join(u'&'), QUrl::TolerantMode);
    return url;
}

QString failureMessage(const QByteArray& body)
{
    // Expects {"error": {"message": "..."}}; a body of another shape, such as an HTML page, gives
    // an empty string.
    const std::optional<Json> answer = duzudevi::JsonText::parseObject(body);
    const Json* error = answer ? duzudevi::UntypedJson::objectMember(*answer, "error") : nullptr;
    return error ? duzudevi::UntypedJson::stringMember(*error, "message").value_or(QString()) : QString();
}

QByteArray compactBody(const Json& object)
{
    return duzudevi::JsonText::compact(object);
}

} // namespace
} // namespace ProxyModelClientParts

using namespace ProxyModelClientParts;

void ProxyModelClient::setCredentialsSource(CredentialsSource source)
{
    const std::lock_guard guard(sourceMutex);
    installedSource = std::move(source);
}

QCoro::Task<ProxyModelClient> ProxyModelClient::make(std::optional<QString> mode, duzudevi::CancellationToken cancellation)
{
    const CredentialsSource source = currentSource();
    std::exception_ptr failure;
    Credentials credentials;
    try {
        credentials = co_await source();
    } catch (...) {
        failure = std::current_exception();
    }
    // Without a backend nobody can be signed in, and signing in is no advice.
    if (failure && isSignedOut(failure))
        throw VoskAPI::isConfigured() ? ProxyModelError::signedOut() : ProxyModelError::notInThisBuild();
    // Other failures keep their type. Those that are not a ProxyModelError count as not final in
    // isFinalFailure, so they may be tried again.
    if (failure)
        std::rethrow_exception(failure);
    co_return ProxyModelClient{credentials.baseURL, credentials.token, std::move(mode), std::move(cancellation)};
}

QCoro::Task<QByteArray> ProxyModelClient::send(QByteArray method, QStringList path, QueryItems query,
                                               std::optional<QByteArray> body, std::chrono::seconds timeout) const
{
    const std::optional<QUrl> url = routeURL(baseURL, path, query);
    if (!url)
        throw ProxyModelError::invalidResponse();
    duzudevi::HttpRequest request;
    request.url = *url;
    request.method = method;
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    if (mode)
        request.setHeader("x-vosk-mode", mode->toUtf8());
    if (body) {
        request.body = *body;
        request.setHeader("Content-Type", "application/json");
    }
    // Both limits are equal, so a connection that stays silent while the service works is not cut
    // before the whole time is used up.
    request.idleTimeout = timeout;
    request.totalTimeout = timeout;
    request.maximumBodyBytes = largestAnswer;
    // The local client lives in the coroutine's frame, so the pointer to it stays valid while the
    // request is awaited.
    duzudevi::HttpClient client;
    const duzudevi::HttpResponse response = co_await VoskTransport::data(std::move(request), &client, cancellation);
    if (response.status == 0)
        throw ProxyModelError::invalidResponse();
    // Only 200 counts as success; a 202 or 204 would become an httpStatus error below.
    if (response.status == 200)
        co_return response.body;
    if (response.status == 402)
        throw ProxyModelError::outOfCredits();
    throw ProxyModelError::httpStatus(response.status, failureMessage(response.body));
}

QCoro::Task<ProxyModelJob> ProxyModelClient::createJob(QString prompt, bool animated) const
{
    const QByteArray body = compactBody(Json{{"prompt", prompt.toStdString()}, {"animated", animated}});
    const QByteArray answer = co_await send("POST", QStringList(), QueryItems(), body, 300s);
    co_return ProxyModelJob::fromBody(answer);
}

QCoro::Task<ProxyModelJob> ProxyModelClient::animate(QString jobID, std::optional<QString> textureResolution) const
{
    // Without a resolution the POST carries no body and no Content-Type.
    std::optional<QByteArray> body;
    if (textureResolution)
        body = compactBody(Json{{"texture_resolution", textureResolution->toStdString()}});
    QStringList path{jobID, QStringLiteral("animate")};
    const QByteArray answer = co_await send("POST", std::move(path), QueryItems(), body, 300s);
    co_return ProxyModelJob::fromBody(answer);
}

QCoro::Task<ProxyModelJob> ProxyModelClient::fetchJob(QString jobID) const
{
    QStringList path{jobID};
    const QByteArray answer = co_await send("GET", std::move(path), QueryItems(), std::nullopt, 30s);
    co_return ProxyModelJob::fromBody(answer);
}

QCoro::Task<QByteArray> ProxyModelClient::downloadModel(QString jobID, std::optional<QString> clip) const
{
    QueryItems query;
    if (clip)
        query.emplace_back(QStringLiteral("animation"), *clip);
    QStringList path{jobID, QStringLiteral("glb")};
    co_return co_await send("GET", std::move(path), std::move(query), std::nullopt, 180s);
}

QCoro::Task<LibraryAnimationPage> ProxyModelClient::searchAnimations(QString query, qint64 page,
                                                                    std::optional<QString> category) const
{
    // per_page has to stay equal to the 20 that the search tool's definition promises the agent.
    QueryItems items{{QStringLiteral("query"), query},
                     {QStringLiteral("page"), QString::number(page)},
                     {QStringLiteral("per_page"), QStringLiteral("20")}};
    if (category)
        items.emplace_back(QStringLiteral("category"), *category);
    QStringList path{QStringLiteral("animations")};
    const QByteArray answer = co_await send("GET", std::move(path), std::move(items), std::nullopt, 30s);
    co_return LibraryAnimationPage::fromBody(answer);
}

} // namespace vosk
