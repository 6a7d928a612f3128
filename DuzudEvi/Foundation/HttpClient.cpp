#include "Foundation/HttpClient.h"

#include "Foundation/FirstOutcome.h"
#include "Foundation/RefusingCookieJar.h"

#include <QCoroFuture>
#include <QNetworkProxy>
#include <QPointer>

#include <memory>
#include <utility>

namespace duzudevi {

namespace {

// How a sent request ended for the one who waits for it.
enum class SendEnd { finished, cancelled, dropped };

} // namespace

HttpClient::HttpClient(QObject* parent)
    : QObject(parent)
{
}

HttpClient::~HttpClient()
{
    // Exchanges end their replies while the network manager still exists.
    qDeleteAll(findChildren<HttpExchange*>(QString(), Qt::FindDirectChildrenOnly));
}

void HttpClient::refuseCookies()
{
    m_networks.setCookieJar(std::make_unique<RefusingCookieJar>());
}

void HttpClient::setAddressPolicy(WebAddressPolicy policy)
{
    m_addresses = std::move(policy);
}

HttpExchange* HttpClient::start(HttpRequest request)
{
    const QUrl url = request.url;
    QNetworkAccessManager& network = m_networks.take(url);
    auto* exchange = new HttpExchange(std::move(request), network, m_addresses, this);
    // Its connection is free once it ended, though its owner may keep it a
    // while; whichever comes first of its end and its deletion releases it.
    auto released = std::make_shared<bool>(false);
    const auto release = [this, &network, url, released] {
        if (std::exchange(*released, true))
            return;
        m_networks.release(network, url);
    };
    connect(exchange, &HttpExchange::finished, this, release);
    connect(exchange, &QObject::destroyed, this, release);
    return exchange;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request, CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    QPointer<HttpExchange> exchange = start(std::move(request));
    auto body = std::make_shared<QByteArray>();
    auto ended = std::make_shared<FirstOutcome<SendEnd>>();
    connect(exchange, &HttpExchange::bodyReceived, exchange, [body](const QByteArray& chunk) { body->append(chunk); });
    connect(exchange, &HttpExchange::finished, exchange, [ended] { ended->settle(SendEnd::finished); });
    // The client went away with the exchange: the wait still ends.
    connect(exchange, &QObject::destroyed, [ended] { ended->settle(SendEnd::dropped); });
    // Runs on the cancelling thread: it only wakes this coroutine, which
    // ends the exchange on its own thread.
    const auto callback = cancellation.onCancel([ended] { ended->settle(SendEnd::cancelled); });

    const SendEnd end = co_await ended->future();
    cancellation.removeCallback(callback);
    const std::unique_ptr<HttpExchange> finished(exchange.data());
    if (end == SendEnd::cancelled)
        throw CancelledError();
    // The client may also go between the exchange's end and this resumption.
    if (end == SendEnd::dropped || !finished)
        throw HttpError::ofKind(HttpError::Kind::cancelled);
    if (finished->failure())
        throw *finished->failure();
    HttpResponse response = *finished->response();
    response.body = *body;
    co_return response;
}

bool HttpClient::goesThroughProxy() const
{
    QNetworkProxy proxy = m_networks.first().proxy();
    if (proxy.type() == QNetworkProxy::DefaultProxy)
        proxy = QNetworkProxy::applicationProxy();
    return proxy.type() != QNetworkProxy::NoProxy && proxy.type() != QNetworkProxy::DefaultProxy;
}

} // namespace duzudevi
