/*
 * Sends backend requests with the signed-in account's token and turns failing statuses into
 * errors. accountPinnedRequest resolves the URL, gets a token and calls sendOnce, which assembles
 * and sends one attempt; a 401 leads to one more attempt with another token. The optional account
 * pin is checked again around the waits, because the session can change while the coroutine is
 * suspended. Statuses other than 401 come back as answers, and requireSuccess is the step that
 * makes errors of them.
 */
#include "Core/Backend/VoskAPI.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthError.h"
#include "Core/Backend/VoskRequestParts.h"
#include "Core/Backend/VoskTransport.h"
#include "Configuration/Vidiv.h"
#include "Foundation/HttpClient.h"
#include "Core/ToolResults/ToolFailure.h"

namespace vosk::VoskAPI {

namespace {

using duzudevi::HttpResponse;

// The person may switch accounts while a pinned call waits.
void checkPin(const std::optional<QString>& expectedAccountID)
{
    if (!expectedAccountID)
        return;
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    if (!account)
        throw VoskAPIError::signedOut();
    if (account->id != *expectedAccountID)
        throw ToolFailure(
            QStringLiteral("The Tarnwick account changed during the request. Retry from the intended account."));
}

// Whatever keeps the session from giving a token, the route reads it as
// signed out.
QCoro::Task<QString> tokenOrSignedOut(std::optional<QString> refusedToken)
{
    std::optional<QString> token;
    try {
        // Asks for a token good for at least 60 more seconds, so that it doesn't run out while the
        // request is under way.
        token = co_await VoskAuth::validAccessToken(60, refusedToken);
    } catch (...) {
    }
    if (!token)
        throw VoskAPIError::signedOut();
    co_return *token;
}

// Builds the request afresh (the device id and the pin are read again) and
// sends it once.
QCoro::Task<HttpResponse> sendOnce(Request route, QUrl url, QString token, duzudevi::HttpClient* client)
{
    duzudevi::HttpRequest request = VoskRequestParts::newRequest(url, route.method, route.timeoutSeconds);
    request.headers = route.headers;
    // Comes after the route's headers are copied in, so that the client headers win over a route
    // header of the same name.
    VoskRequestParts::setClientHeaders(request, route.sendsAppVersion);
    const std::optional<QString> deviceID = co_await VoskRequestParts::deviceID();
    VoskRequestParts::setDeviceID(request, deviceID);
    // Must stay after the wait for the device id, during which the account may change; nothing
    // suspends between this check and the call that sends the request.
    checkPin(route.expectedAccountID);
    VoskRequestParts::setJsonBody(request, route.body);
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    co_return co_await VoskTransport::data(request, client, route.cancellation);
}

} // namespace

QCoro::Task<HttpResponse> accountPinnedRequest(Request request)
{
    const std::optional<QUrl> base = baseURL();
    if (!base)
        throw VoskAuthError::notConfigured();
    checkPin(request.expectedAccountID);
    const std::optional<QUrl> url = VoskRequestParts::routeURL(*base, request.path, request.query);
    if (!url)
        throw VoskAPIError::invalidResponse();

    // Both attempts borrow this client by pointer. It lives in this coroutine's frame, which
    // outlasts them because each is awaited here.
    duzudevi::HttpClient client;
    const QString token = co_await tokenOrSignedOut(std::nullopt);
    const HttpResponse first = co_await sendOnce(request, *url, token, &client);
    if (first.status != 401)
        co_return first;

    // Once, with a token other than the refused one.
    checkPin(request.expectedAccountID);
    // Passing the refused token makes the session renew it, even if by its expiry it would still
    // count as fresh.
    const QString renewed = co_await tokenOrSignedOut(token);
    const HttpResponse second = co_await sendOnce(request, *url, renewed, &client);
    if (second.status == 401)
        throw VoskAPIError::signedOut();
    co_return second;
}

QCoro::Task<std::optional<QByteArray>> conditionalGet(QString path, std::optional<QString> entityTag)
{
    Request request;
    request.method = QByteArrayLiteral("GET");
    request.path = path;
    if (entityTag)
        request.headers.emplace_back(QByteArrayLiteral("If-None-Match"), entityTag->toUtf8());
    const HttpResponse response = co_await accountPinnedRequest(request);
    // Has to come before requireSuccess, which would throw for 304. None means "not modified",
    // whereas a 2xx answer without content gives an empty body.
    if (response.status == 304)
        co_return std::nullopt;
    requireSuccess(response, QStringLiteral("GET"), path);
    co_return response.body;
}

void requireSuccess(const HttpResponse& response, const QString& method, const QString& path, FailureText failureText)
{
    if (response.isSuccess())
        return;
    // The log takes the plain errorMessage, cut to 300 characters, whatever failureText tells the
    // person. For a 503 with {"detail": "db down"} the log keeps "db down", while errorText gives
    // an empty text and the error shows the generic sentence.
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Tarnwick backend request failed"),
                                   {{QStringLiteral("action"), QStringLiteral("vosk_api")},
                                    {QStringLiteral("method"), method},
                                    {QStringLiteral("path"), path},
                                    {QStringLiteral("status"), response.status},
                                    {QStringLiteral("detail"), errorMessage(response.body).left(300)}});
    throw VoskAPIError::http(response.status, failureText(response.body, response.status));
}

} // namespace vosk::VoskAPI
