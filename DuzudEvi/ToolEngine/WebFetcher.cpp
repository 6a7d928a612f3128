/*
 * Fetches a URL by looking up its host, checking the addresses found and sending the request to
 * one of them, then doing the same again for each redirect it follows. For each hop,
 * exchangeWithAnyOf tries the addresses in order, and exchangeWith runs a single request and turns
 * its signals into one awaited result. One deadline, set before the first lookup, is shared by the
 * hops and attempts. A failed exchange travels as an HttpError, while an oversized body becomes a
 * result marked truncated.
 */
#include "ToolEngine/WebFetcher.h"

#include "Foundation/Deadline.h"
#include "Foundation/FirstOutcome.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"
#include "ToolEngine/WebFetchRedirectGuard.h"

#include <QCoroFuture>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace duzudevi {

namespace {

// How one exchange of a fetch ended for the one who waits for it.
enum class WebExchangeEnd { finished, dropped };

std::optional<qint64> announcedLength(const HttpResponse& response)
{
    const std::optional<QByteArray> length = response.header("Content-Length");
    bool isNumber = false;
    // A missing, malformed or negative length counts as not announced: "12a" and "-5" give
    // nothing, " 42 " gives 42.
    const qint64 value = length ? length->trimmed().toLongLong(&isNumber) : 0;
    return isNumber && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QUrl> redirectTargetOf(const HttpResponse& response)
{
    static const std::array<int, 5> redirectStatuses{301, 302, 303, 307, 308};
    // Other 3xx statuses, 304 among them, are final answers here even when they carry a Location.
    if (std::find(redirectStatuses.begin(), redirectStatuses.end(), response.status) == redirectStatuses.end())
        return std::nullopt;
    const std::optional<QByteArray> location = response.header("Location");
    if (!location)
        return std::nullopt;
    // A relative Location such as /b is completed from the URL that answered, so response.url must
    // be the named URL that exchangeWith puts back.
    return response.url.resolved(QUrl(QString::fromUtf8(location->trimmed())));
}

// What every request of one fetch is sent with.
struct WebFetchSettings {
    QByteArray accept;
    qint64 maximumBytes = 0;
    bool allowPartial = false;
    Deadline deadline;
};

HttpRequest requestToAddress(const QUrl& url, const QHostAddress& address, const WebFetchSettings& settings)
{
    HttpRequest named;
    named.url = url;
    HttpRequest request = named.sentTo(address);
    request.setHeader("Accept", settings.accept);
    request.setHeader("User-Agent", WebFetcher::userAgent);
    request.idleTimeout = WebFetcher::idleTimeout;
    // The time left of the whole fetch, not a fresh allowance: 70 seconds into the 90, this
    // request gets about 20.
    request.totalTimeout = settings.deadline.remaining();
    request.maximumBodyBytes = settings.maximumBytes;
    // Redirects must come back as answers, because fetch checks each target before going there.
    request.followsRedirects = false;
    request.usesCookies = false;
    return request;
}

// One request to one address, its body collected as it arrives.
QCoro::Task<WebFetchResult> exchangeWith(HttpClient* client, HttpRequest request, QUrl url, bool allowPartial)
{
    // Read here because the request is moved away on the next line.
    const qint64 maximumBytes = request.maximumBodyBytes;
    QPointer<HttpExchange> exchange = client->start(std::move(request));
    // The handlers hold their own shares of the body, the flag and the outcome, so these stay
    // valid whatever becomes of this coroutine's frame.
    auto body = std::make_shared<QByteArray>();
    auto refusedForSize = std::make_shared<bool>(false);
    auto ended = std::make_shared<FirstOutcome<WebExchangeEnd>>();
    HttpExchange* started = exchange.data();
    QObject::connect(started, &HttpExchange::responseReceived, started,
                     [=](const HttpResponse& response) {
                         const std::optional<qint64> length = announcedLength(response);
                         // The limit itself still passes: with maximumBytes 100, an announced 100
                         // is read and 101 is refused.
                         if (!allowPartial && length && *length > maximumBytes) {
                             *refusedForSize = true;
                             // The flag is set before the cancel, so a failure the cancel brings
                             // about is read below as a size refusal and not thrown.
                             started->cancel();
                             return;
                         }
                         // Capped at the limit, so a huge announced length cannot reserve more
                         // than that.
                         body->reserve(std::min(maximumBytes, length.value_or(0)));
                     });
    QObject::connect(started, &HttpExchange::bodyReceived, started,
                     [body](const QByteArray& chunk) { body->append(chunk); });
    QObject::connect(started, &HttpExchange::finished, started,
                     [ended] { ended->settle(WebExchangeEnd::finished); });
    // Wakes the waiter if the exchange is destroyed before it finishes. After a normal finish this
    // fires too, when the unique_ptr below deletes the exchange, but the outcome is settled by
    // then.
    QObject::connect(started, &QObject::destroyed, [ended] { ended->settle(WebExchangeEnd::dropped); });

    const WebExchangeEnd end = co_await ended->future();
    // Takes over deleting the exchange on every path from here. The QPointer is null if the
    // exchange is already gone, which the raw pointer would not show.
    const std::unique_ptr<HttpExchange> finished(exchange.data());
    if (end == WebExchangeEnd::dropped)
        throw HttpError::ofKind(HttpError::Kind::cancelled);
    const std::optional<HttpError>& failure = finished->failure();
    // The size can be found too large from the header or while the body is read; both end in a
    // result, not an exception.
    const bool tooLarge = *refusedForSize || (failure && failure->kind() == HttpError::Kind::bodyTooLarge);
    if (failure && !tooLarge)
        throw *failure;
    WebFetchResult result;
    result.response = *finished->response();
    result.response.url = url;
    result.truncated = tooLarge;
    if (!tooLarge || allowPartial)
        result.body = std::move(*body);
    co_return result;
}

// The checked addresses in turn, until one takes the connection.
QCoro::Task<WebFetchResult> exchangeWithAnyOf(HttpClient* client, QUrl url, QList<QHostAddress> addresses,
                                              WebFetchSettings settings)
{
    for (qsizetype index = 0;; ++index) {
        if (settings.deadline.hasPassed())
            throw HttpError::ofKind(HttpError::Kind::totalTimeout);
        const HttpRequest request = requestToAddress(url, addresses[index], settings);
        try {
            co_return co_await exchangeWith(client, request, url, settings.allowPartial);
        } catch (const HttpError& error) {
            // The next address is tried only if the connection never opened. With two addresses, a
            // failure at index 1 is rethrown since none is left.
            if (!error.isUnopenedConnection() || index + 1 == addresses.size())
                throw;
        }
    }
}

} // namespace

WebAddressRefusedError::WebAddressRefusedError()
    : UserFacingError(QStringLiteral("The address leads to this computer or a private network."),
                      QStringLiteral("address_refused"))
{
}

WebFetcher::WebFetcher(WebAddressPolicy policy)
    : m_policy(std::move(policy))
{
}

QCoro::Task<WebFetchResult> WebFetcher::fetch(QUrl url, QByteArray accept, qint64 maximumBytes,
                                              bool allowPartial) const
{
    const WebFetchSettings settings{accept, maximumBytes, allowPartial, Deadline::after(totalTimeout)};
    HttpClient client;
    std::optional<WebFetchResult> redirect;
    for (int hop = 0;; ++hop) {
        QCoro::Task<QList<QHostAddress>> lookup = m_policy.resolve(url.host(QUrl::FullyEncoded));
        const QList<QHostAddress> addresses = co_await std::move(lookup);
        const bool allowed = m_policy.allowsEach(addresses);
        // After a redirect, a refused address gives back the redirect's own answer, so the caller
        // sees the 3xx. On the first hop there is no such answer and the fetch throws.
        if (!allowed && redirect)
            co_return std::move(*redirect);
        if (!allowed)
            throw WebAddressRefusedError();

        std::optional<WebFetchResult> answer = co_await exchangeWithAnyOf(&client, url, addresses, settings);
        const std::optional<QUrl> target = redirectTargetOf(answer->response);
        if (!target || !WebFetchRedirectGuard::mayFollow(*target))
            co_return std::move(*answer);
        // The hop number equals the redirects followed so far: hops 0 to 15 may each lead on, and
        // another redirect at hop 16 throws.
        if (hop == maximumRedirects)
            throw HttpError::transport(QNetworkReply::TooManyRedirectsError, QStringLiteral("Too many redirects"));
        redirect = std::move(answer);
        url = *target;
    }
}

} // namespace duzudevi
