/*
 * Sends one HTTP request as a coroutine and turns its end into an answer or an exception.
 * postSignInRequest checks the address and the token, fixes the redirect policy and hands over to
 * sendHttpRequest, where the reply, a timer and the cancellation token race to settle one shared
 * outcome. The first to settle it decides whether the body is read or the request is aborted.
 */
#include "ChatGPTAuth/SignInHttpClient.h"

#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "ChatGPTAuth/TransportError.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace duzudevi::ChatGPTAuth {

namespace {

enum class ReplyOutcome { finished, timedOut, cancelled };

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// An HTTP status with a content or server error code is an answer; codes
// below 200 are failures of the transport, even after a status arrived.
bool isHttpAnswer(const QNetworkReply& reply)
{
    // Qt reports a 404 as error 203 and a 500 as 401, so both count as answers. A connection
    // closed after a 200 status has error 2 and does not, so a cut body is never taken for a whole
    // one.
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && (reply.error() == QNetworkReply::NoError || reply.error() >= 200);
}

QNetworkReply* startRequest(QNetworkAccessManager& network, const QNetworkRequest& request, HttpMethod method,
                            const QByteArray& body)
{
    switch (method) {
    case HttpMethod::get:
        return network.get(request);
    case HttpMethod::post:
        return network.post(request, body);
    }
    // A new HttpMethod needs its own case above, as reaching this point is undefined behaviour.
    Q_UNREACHABLE();
}

} // namespace

QCoro::Task<HttpAnswer> sendHttpRequest(QNetworkRequest request, HttpMethod method, QByteArray body,
                                        std::chrono::milliseconds timeout, CancellationToken cancellation)
{
    QNetworkAccessManager network;
    // Declared after the manager, so it is destroyed first, while the manager it came from still
    // exists.
    std::unique_ptr<QNetworkReply> reply(startRequest(network, request, method, body));
    // Shared with the three callbacks below, so one that runs late still finds a live object.
    auto outcome = std::make_shared<FirstOutcome<ReplyOutcome>>();
    QObject::connect(reply.get(), &QNetworkReply::finished, [outcome] { outcome->settle(ReplyOutcome::finished); });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [outcome] { outcome->settle(ReplyOutcome::timedOut); });
    // Limits the whole exchange; arriving data does not restart it.
    timer.start(timeout);
    const auto callback = cancellation.onCancel([outcome] { outcome->settle(ReplyOutcome::cancelled); });

    const ReplyOutcome ended = co_await outcome->future();
    cancellation.removeCallback(callback);
    switch (ended) {
    case ReplyOutcome::cancelled:
        // Aborting emits finished again, which changes nothing because ended has already been
        // read.
        reply->abort();
        throw CancelledError();
    case ReplyOutcome::timedOut:
        reply->abort();
        throw TransportError::timedOut();
    case ReplyOutcome::finished:
        break;
    }
    if (isHttpAnswer(*reply))
        co_return HttpAnswer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    if (reply->error() != QNetworkReply::NoError)
        throw TransportError(reply->errorString(), reply->error());
    co_return HttpAnswer{0, reply->readAll()};
}

bool mayCarryCredentials(const QUrl& url)
{
    if (url.scheme() == u"https")
        return true;
    return url.scheme() == u"http" && isLoopbackHost(url.host());
}

QCoro::Task<HttpAnswer> postSignInRequest(QNetworkRequest request, QByteArray body, CancellationToken cancellation)
{
    if (!mayCarryCredentials(request.url())) {
        // The query and user info are left out of the message, as they may hold secrets.
        throw AuthError::failed(QStringLiteral("ChatGPT sign-in will not send credentials to %1: it is not a secure (https) address.")
                                    .arg(request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
    }
    // A token cancelled beforehand ends the call before anything is sent.
    cancellation.throwIfCancelled();
    // Replaces any policy the caller set; sendHttpRequest itself leaves the policy alone.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    const std::chrono::milliseconds timeout = configuration().requestTimeout;
    co_return co_await sendHttpRequest(std::move(request), HttpMethod::post, std::move(body), timeout,
                                       std::move(cancellation));
}

} // namespace duzudevi::ChatGPTAuth
